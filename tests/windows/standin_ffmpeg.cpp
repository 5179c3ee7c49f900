// A stand-in for ffmpeg.exe and ffprobe.exe under Wine. The app's thumbnail conversion gets its
// input copied to the output, which is enough when the tests serve a PNG; the input
// "standin://hang" runs until it is ended, as a merge under a cancelled download would. Every
// call's arguments are appended to standin-ffmpeg-calls.txt beside it.
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "standin_common.h"

int wmain(int argc, wchar_t* argv[]) {
    const std::vector<std::wstring> arguments(argv, argv + argc);
    record_call(L"standin-ffmpeg-calls.txt", arguments);
    std::wstring input;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == L"-i")
            input = arguments[i + 1];
    if (input == L"standin://hang")
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    if (input.empty() || arguments.size() < 3) {
        write_error("stand-in ffmpeg: no input and output\r\n");
        return 1;
    }
    std::error_code error;
    std::filesystem::copy_file(input, arguments.back(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        write_error(standin_narrow(input) + ": " + error.message() + "\r\n");
        return 1;
    }
    return 0;
}
