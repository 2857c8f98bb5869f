#pragma once

#include <QString>

/// The host of the maker's web pages when the settings name none.
inline constexpr const char* kDefaultMakerHost = "https://www.ostrelsoftware.com";

/// The address of one of the maker's pages on `host` (a scheme and a host, with or without a
/// trailing "/"): 32823 the update page "/Version.php" with the query key "Version" set to
/// `productVersion` (every "," made ".", every blank a line feed), 32838 the forum "/Forums/",
/// 32888 the donation page "/Donate.php?from=kvn". Query values are percent-encoded, so a version
/// text can never add keys or change the path. Empty for another command.
QString BuildMakerPageAddress(const QString& host, int command, const QString& productVersion);
