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

inline std::filesystem::path own_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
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

// Appends the arguments after the program's path to `log_name` beside the program, as one JSON
// array a line.
inline void record_call(const wchar_t* log_name, const std::vector<std::wstring>& arguments) {
    nlohmann::json line = nlohmann::json::array();
    for (std::size_t i = 1; i < arguments.size(); ++i)
        line.push_back(standin_narrow(arguments[i]));
    std::ofstream(own_folder() / log_name, std::ios::binary | std::ios::app) << line.dump() << '\n';
}
