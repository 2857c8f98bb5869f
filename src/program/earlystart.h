#pragma once

/// Work of the start that needs no application object: begun on a thread of its own as the very
/// first thing main() does, it runs while the application object connects to the display and
/// loads its platform plugin, which spends much of its time waiting for the display server.
///
/// Today that is reading the font configuration (its files and the caches of the installed
/// fonts), which the first font the program asks for would otherwise read on the UI thread.
/// Calling it again does nothing. The process may end at any time after it: the work only reads.
void BeginEarlyStartWork();

/// Waits until the work begun by BeginEarlyStartWork() is done (at once when it was never begun).
/// Any thread.
void WaitForEarlyStartWork();
