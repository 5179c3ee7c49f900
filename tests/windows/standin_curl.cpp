// Stands in for Windows' own curl.exe, which Wine does not have, in the test of
// build_portable.bat: an HTTP GET through WinHTTP with exactly the options the script passes
// (-f, -L, --proto =P, --proto-redir =P, --progress-bar, -o FILE, then the address) and curl's
// exit codes for the failures the test provokes. An option the script should not pass is
// refused, as curl refuses an unknown one.
#include <cstdio>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>
#include <winhttp.h>

#include "standin_text.h"

namespace {

// curl's own exit codes.
constexpr int CURL_UNSUPPORTED_PROTOCOL = 1;
constexpr int CURL_FAILED_INIT = 2;
constexpr int CURL_URL_MALFORMAT = 3;
constexpr int CURL_COULDNT_CONNECT = 7;
constexpr int CURL_HTTP_RETURNED_ERROR = 22;
constexpr int CURL_WRITE_ERROR = 23;
constexpr int CURL_TOO_MANY_REDIRECTS = 47;
constexpr int CURL_RECV_ERROR = 56;

constexpr int MAX_REDIRECTS = 50;
constexpr std::size_t BUFFER_SIZE = 65536;

struct Options {
    bool fail = false;
    bool follow = false;
    // The one protocol allowed for every transfer (--proto), and for redirects (--proto-redir);
    // empty for any.
    std::wstring protocol;
    std::wstring redirect_protocol;
    std::wstring output;
    std::wstring url;
};

struct Failure {
    int code;
    std::string message;
};

class Handle {
public:
    explicit Handle(HINTERNET handle)
        : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_)
            WinHttpCloseHandle(handle_);
    }
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

std::optional<Options> parse(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-f") {
            options.fail = true;
        } else if (argument == L"-L") {
            options.follow = true;
        } else if ((argument == L"--proto" || argument == L"--proto-redir") && i + 1 < argc &&
                   std::wstring_view(argv[i + 1]).starts_with(L"=")) {
            // Only the "=P" form, which allows P alone.
            (argument == L"--proto" ? options.protocol : options.redirect_protocol) =
                std::wstring(argv[++i]).substr(1);
        } else if (argument == L"--progress-bar") {
            // Only the look of the progress report; the stand-in reports none.
        } else if (argument == L"-o" && i + 1 < argc) {
            options.output = argv[++i];
        } else if (argument.starts_with(L"-") || !options.url.empty()) {
            standin_complain("curl", "option " + standin_narrow(argument) +
                                         ": is unknown to this stand-in");
            return std::nullopt;
        } else {
            options.url = argument;
        }
    }
    if (options.url.empty()) {
        standin_complain("curl", "no URL specified");
        return std::nullopt;
    }
    return options;
}

struct Url {
    bool https;
    std::wstring host;
    INTERNET_PORT port;
    std::wstring path;
};

std::optional<Url> crack(const std::wstring& url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
        return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return std::nullopt;
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    return Url{parts.nScheme == INTERNET_SCHEME_HTTPS,
               std::wstring(parts.lpszHostName, parts.dwHostNameLength), parts.nPort,
               path.empty() ? L"/" : path};
}

std::optional<std::wstring> header(HINTERNET request, DWORD query) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return value;
}

// The protocol of an address, "http" of "http://host/", as curl names it.
std::wstring protocol_of(const std::wstring& address) {
    const std::size_t end = address.find(L"://");
    std::wstring protocol = address.substr(0, end == std::wstring::npos ? 0 : end);
    for (wchar_t& character : protocol)
        character = static_cast<wchar_t>(towlower(character));
    return protocol;
}

std::optional<Failure> refused_protocol(const std::wstring& allowed, const std::wstring& address) {
    const std::wstring protocol = protocol_of(address);
    if (allowed.empty() || protocol == allowed)
        return std::nullopt;
    return Failure{CURL_UNSUPPORTED_PROTOCOL, "Protocol \"" + standin_narrow(protocol) +
                                                  "\" not supported or disabled in libcurl"};
}

// A Location of the server's own, "/path", stays on the host it came from.
std::wstring resolve(const Url& from, const std::wstring& location) {
    if (!location.starts_with(L"/"))
        return location;
    return std::wstring(from.https ? L"https://" : L"http://") + from.host + L":" +
           std::to_wstring(from.port) + location;
}

// Writes the body to the output file, or to standard output when there is none.
std::optional<Failure> save_body(HINTERNET request, const std::wstring& output) {
    HANDLE file = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!output.empty()) {
        file = CreateFileW(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return Failure{CURL_WRITE_ERROR, "Failure writing output to destination"};
    }
    std::optional<Failure> failure;
    std::vector<char> buffer(BUFFER_SIZE);
    for (;;) {
        DWORD received = 0;
        if (!WinHttpReadData(request, buffer.data(), static_cast<DWORD>(buffer.size()),
                             &received)) {
            failure = Failure{CURL_RECV_ERROR, "Failure when receiving data from the peer"};
            break;
        }
        if (received == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file, buffer.data(), received, &written, nullptr) || written != received) {
            failure = Failure{CURL_WRITE_ERROR, "Failure writing output to destination"};
            break;
        }
    }
    if (!output.empty())
        CloseHandle(file);
    return failure;
}

std::optional<Failure> get(const Options& options) {
    const Handle session(WinHttpOpen(L"curl-standin", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return Failure{CURL_FAILED_INIT, "WinHttpOpen failed"};
    std::wstring address = options.url;
    for (int redirects = 0;; ++redirects) {
        if (std::optional<Failure> refused = refused_protocol(options.protocol, address))
            return refused;
        if (redirects > 0)
            if (std::optional<Failure> refused =
                    refused_protocol(options.redirect_protocol, address))
                return refused;
        const std::optional<Url> url = crack(address);
        if (!url)
            return Failure{CURL_URL_MALFORMAT, "URL rejected: " + standin_narrow(address)};
        const Handle connection(WinHttpConnect(session.get(), url->host.c_str(), url->port, 0));
        const Handle request(
            connection ? WinHttpOpenRequest(connection.get(), L"GET", url->path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            url->https ? WINHTTP_FLAG_SECURE : 0)
                       : nullptr);
        if (!request)
            return Failure{CURL_FAILED_INIT, "WinHttpOpenRequest failed"};
        // curl follows a redirect only with -L; WinHTTP would follow every one by itself.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        // Each run makes its requests and ends, as curl does. A connection kept for another
        // request makes Wine's WinHTTP start a thread to close it later, and a thread starting
        // as the process ends can take the exit code (Wine's "sendmsg: Socket operation on
        // non-socket", exit code 1).
        DWORD features = WINHTTP_DISABLE_KEEP_ALIVE;
        WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
        if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(request.get(), nullptr))
            return Failure{CURL_COULDNT_CONNECT, "Failed to connect to " +
                                                     standin_narrow(url->host) + " port " +
                                                     std::to_string(url->port)};
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        const std::optional<std::wstring> location = header(request.get(), WINHTTP_QUERY_LOCATION);
        if (options.follow && status >= 300 && status < 400 && location) {
            if (redirects == MAX_REDIRECTS)
                return Failure{CURL_TOO_MANY_REDIRECTS, "Maximum (50) redirects followed"};
            address = resolve(*url, *location);
            continue;
        }
        if (options.fail && status >= 400)
            return Failure{CURL_HTTP_RETURNED_ERROR,
                           "The requested URL returned error: " + std::to_string(status)};
        return save_body(request.get(), options.output);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options)
        return CURL_FAILED_INIT;
    if (const std::optional<Failure> failure = get(*options)) {
        std::fprintf(stderr, "curl: (%d) %s\n", failure->code, failure->message.c_str());
        return failure->code;
    }
    return 0;
}
