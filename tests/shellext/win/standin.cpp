// Stands in for the program beside the extension module under test: writes the command line it
// was started with (UTF-8) to the file named by KVN_STANDIN_RECORD, then ends.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t recordPath[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KVN_STANDIN_RECORD", recordPath, MAX_PATH))
        return 2;
    const wchar_t* line = GetCommandLineW();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    char* text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, DWORD(bytes)));
    WideCharToMultiByte(CP_UTF8, 0, line, -1, text, bytes, nullptr, nullptr);
    HANDLE file = CreateFileW(recordPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(file, text, DWORD(bytes - 1), &written, nullptr);
    CloseHandle(file);
    return 0;
}
