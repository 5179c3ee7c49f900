#pragma once

// What the stand-ins for the engine and the muxer share: their own folder, output written as
// bytes, and the record of each call beside them.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include <windows.h>

#include "standin_text.h"

inline std::filesystem::path own_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

inline std::filesystem::path own_folder() {
    return own_path().parent_path();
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

// Writes `bytes` as the whole file at `path` through the wide API: the C++ streams of
// mingw-w64 open files by their name in the system's code page, which has no Japanese
// under an English Windows.
inline bool write_whole_file(const std::filesystem::path& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool done =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    return CloseHandle(file) && done;
}

// Appends the arguments after the program's path to `log_name` beside the program, as one JSON
// array a line.
inline void record_call(const wchar_t* log_name, const std::vector<std::wstring>& arguments) {
    nlohmann::json line = nlohmann::json::array();
    for (std::size_t i = 1; i < arguments.size(); ++i)
        line.push_back(standin_narrow(arguments[i]));
    std::ofstream(own_folder() / log_name, std::ios::binary | std::ios::app) << line.dump() << '\n';
}
