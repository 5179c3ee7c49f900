#pragma once

// What the stand-in tools for Windows share: their arguments as Windows hands them over, their
// own folder, output written as UTF-8 bytes, and the record of each call.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

inline std::string to_utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        size, nullptr, nullptr);
    return bytes;
}

inline std::wstring from_utf8(const std::string& bytes) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        size);
    return text;
}

// The program's own path first, as the C runtime's argv would have it, but in UTF-16.
inline std::vector<std::wstring> command_line_arguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments(words, words + count);
    LocalFree(words);
    return arguments;
}

inline std::filesystem::path own_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

inline void write_to(DWORD handle_id, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(handle_id), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

inline void write_out(const std::string& bytes) {
    write_to(STD_OUTPUT_HANDLE, bytes);
}

inline void write_error(const std::string& bytes) {
    write_to(STD_ERROR_HANDLE, bytes);
}

// Appends the arguments after the program's path to `log_name` beside the program.
inline void record_call(const wchar_t* log_name, const std::vector<std::wstring>& arguments) {
    nlohmann::json line = nlohmann::json::array();
    for (std::size_t i = 1; i < arguments.size(); ++i)
        line.push_back(to_utf8(arguments[i]));
    std::ofstream(own_folder() / log_name, std::ios::binary | std::ios::app) << line.dump() << '\n';
}
