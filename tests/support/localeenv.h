#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

/// Sets the locale variable that chooses the "ANSI" code page (LC_ALL, which LC_CTYPE and LANG
/// give way to) for the life of the object, and puts back what was there before.
class CScopedLocaleEnv
{
public:
    explicit CScopedLocaleEnv(const char* locale)
    {
        for (size_t i = 0; i < kNames.size(); ++i) {
            m_had[i] = qEnvironmentVariableIsSet(kNames[i]);
            m_old[i] = qgetenv(kNames[i]);
        }
        qputenv("LC_ALL", locale);
    }
    ~CScopedLocaleEnv()
    {
        for (size_t i = 0; i < kNames.size(); ++i) {
            if (m_had[i])
                qputenv(kNames[i], m_old[i]);
            else
                qunsetenv(kNames[i]);
        }
    }
    CScopedLocaleEnv(const CScopedLocaleEnv&) = delete;
    CScopedLocaleEnv& operator=(const CScopedLocaleEnv&) = delete;

private:
    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::array<bool, 3> m_had = {};
    std::array<QByteArray, 3> m_old;
};
