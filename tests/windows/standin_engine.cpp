// A stand-in for the engine's Windows executable, for the tests under Wine, where no real
// engine for Windows can be had. Put in tools\ as yt-dlp.exe, it answers as the engine does:
// the analysis with the document in standin-document.json beside it, a download with progress
// lines ending in CR LF and the output file, "-U" with the engine's up-to-date lines. A URL that
// ends in "/hang" starts a download that never ends, with ffmpeg.exe running under it, so that
// Cancel has a process tree to end. While a file standin-hold lies beside it, a download waits
// partway, so that a test can add more downloads behind a running one. Put there as deno.exe, it
// answers "--version" as Deno does. Every call's arguments are appended to standin-calls.txt
// beside it (standin-deno-calls.txt as deno.exe), one JSON array a line.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

#include "standin_common.h"

namespace {

constexpr int PROGRESS_STEPS = 25;
constexpr auto PROGRESS_PAUSE = std::chrono::milliseconds(120);
constexpr int HANG_AT_STEP = 10;
constexpr int HOLD_AT_STEP = 10;
constexpr auto HOLD_POLL = std::chrono::milliseconds(100);
constexpr std::size_t OUTPUT_BYTES = 64 * 1024;

std::optional<std::wstring> value_after(const std::vector<std::wstring>& arguments,
                                        const std::wstring& option) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == option)
            return arguments[i + 1];
    return std::nullopt;
}

bool has(const std::vector<std::wstring>& arguments, const std::wstring& option) {
    for (const std::wstring& argument : arguments)
        if (argument == option)
            return true;
    return false;
}

nlohmann::ordered_json read_document() {
    std::ifstream file(own_folder() / L"standin-document.json", std::ios::binary);
    return nlohmann::ordered_json::parse(file);
}

int answer_update() {
    write_out("Latest version: stable@2026.08.19 from yt-dlp/yt-dlp\r\n"
              "yt-dlp is up to date (stable@2026.08.19 from yt-dlp/yt-dlp)\r\n");
    return 0;
}

int answer_analysis() {
    const nlohmann::ordered_json document = read_document();
    const std::string title = document.value("title", std::string("video"));
    write_out(nlohmann::json(title + ".mp4").dump() + "\r\n" + document.dump() + "\r\n");
    return 0;
}

// Starts ffmpeg.exe from the folder the app named, as the engine does to merge, and leaves it
// running: Cancel must end it together with the engine.
void start_endless_ffmpeg(const std::vector<std::wstring>& arguments) {
    const std::filesystem::path folder =
        value_after(arguments, L"--ffmpeg-location").value_or(own_folder().wstring());
    std::wstring command = L"\"" + (folder / L"ffmpeg.exe").wstring() +
                           L"\" -hide_banner -i standin://hang -c copy hang.mp4";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

int answer_download(const std::vector<std::wstring>& arguments) {
    const nlohmann::ordered_json document = read_document();
    const std::string title = document.value("title", std::string("video"));
    const std::filesystem::path folder = value_after(arguments, L"--paths").value_or(L".");
    // The sound alone is extracted into M4A, as the engine's --audio-format m4a does.
    const bool audio = has(arguments, L"--extract-audio");
    const std::filesystem::path output = folder / standin_widen(title + (audio ? ".m4a" : ".mp4"));
    const bool hang = arguments.back().ends_with(L"/hang");
    write_out("[standin] Extracting URL: " + standin_narrow(arguments.back()) + "\r\n");
    write_out("[info] " + document.value("id", std::string("standin")) +
              ": Downloading 1 format(s): " +
              standin_narrow(value_after(arguments, L"-f").value_or(L"best")) + "\r\n");
    write_out("[download] Destination: " + standin_narrow(output.wstring()) + "\r\n");
    for (int step = 0; step <= PROGRESS_STEPS; ++step) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "[download] %5.1f%% of    1.50MiB at    2.00MiB/s ETA 00:%02d\r\n",
                      100.0 * step / PROGRESS_STEPS, PROGRESS_STEPS - step);
        write_out(line);
        if (hang && step == HANG_AT_STEP) {
            start_endless_ffmpeg(arguments);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
        if (step == HOLD_AT_STEP)
            while (std::filesystem::exists(own_folder() / L"standin-hold"))
                std::this_thread::sleep_for(HOLD_POLL);
        std::this_thread::sleep_for(PROGRESS_PAUSE);
    }
    const std::string output_text = standin_narrow(output.wstring());
    write_out(audio ? "[ExtractAudio] Destination: " + output_text + "\r\n"
                    : "[Merger] Merging formats into \"" + output_text + "\"\r\n");
    if (write_whole_file(output, std::string(OUTPUT_BYTES, '\0')))
        return 0;
    write_error("ERROR: could not write " + output_text + "\r\n");
    return 1;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    const std::vector<std::wstring> arguments(argv, argv + argc);
    const bool deno = own_path().filename() == L"deno.exe";
    record_call(deno ? L"standin-deno-calls.txt" : L"standin-calls.txt", arguments);
    try {
        if (has(arguments, L"-U"))
            return answer_update();
        if (has(arguments, L"--version")) {
            write_out(deno ? "deno 2.9.6 (stable, release, x86_64-pc-windows-msvc)\r\n"
                           : "2026.08.19\r\n");
            return 0;
        }
        if (has(arguments, L"--dump-single-json"))
            return answer_analysis();
        if (arguments.size() > 1)
            return answer_download(arguments);
    } catch (const std::exception& error) {
        write_error(std::string("ERROR: ") + error.what() + "\r\n");
        return 1;
    }
    write_error("Usage: yt-dlp [OPTIONS] URL [URL...]\r\n");
    return 2;
}
