// Stands in for Windows' own certutil.exe, whose Wine version does nothing, in the test of
// build_portable.bat: "-hashfile FILE SHA256" prints the file's SHA-256, through Windows' own
// BCrypt, in the three lines the real one prints, and fails the way it does when the file
// cannot be read.
#include <windows.h>

// After <windows.h>, whose types it uses.
#include <bcrypt.h>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "standin_text.h"

namespace {

constexpr std::size_t SHA256_SIZE = 32;
constexpr std::size_t BUFFER_SIZE = 65536;

class Algorithm {
public:
    Algorithm() { BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0); }
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;
    ~Algorithm() {
        if (handle_)
            BCryptCloseAlgorithmProvider(handle_, 0);
    }
    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Hash {
public:
    explicit Hash(const Algorithm& algorithm) {
        BCryptCreateHash(algorithm.get(), &handle_, nullptr, 0, nullptr, 0, 0);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    ~Hash() {
        if (handle_)
            BCryptDestroyHash(handle_);
    }
    BCRYPT_HASH_HANDLE get() const { return handle_; }

private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

// The file's SHA-256 in lower-case hexadecimal, or the Windows error that stopped it.
std::optional<std::string> sha256_of(const std::wstring& path, DWORD& error) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return std::nullopt;
    }
    const Algorithm algorithm;
    const Hash hash(algorithm);
    std::vector<unsigned char> buffer(BUFFER_SIZE);
    error = hash.get() ? ERROR_SUCCESS : ERROR_INVALID_FUNCTION;
    while (error == ERROR_SUCCESS) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            error = GetLastError();
        else if (read == 0)
            break;
        else if (!BCRYPT_SUCCESS(BCryptHashData(hash.get(), buffer.data(), read, 0)))
            error = ERROR_INVALID_FUNCTION;
    }
    CloseHandle(file);
    unsigned char digest[SHA256_SIZE];
    if (error == ERROR_SUCCESS &&
        !BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest, SHA256_SIZE, 0)))
        error = ERROR_INVALID_FUNCTION;
    if (error != ERROR_SUCCESS)
        return std::nullopt;
    std::string hex;
    for (const unsigned char byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 || std::wstring(argv[1]) != L"-hashfile" ||
        CompareStringOrdinal(argv[3], -1, L"SHA256", -1, TRUE) != CSTR_EQUAL) {
        std::printf("This stand-in knows only: certutil -hashfile FILE SHA256\n");
        return static_cast<int>(E_INVALIDARG);
    }
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::string> hex = sha256_of(argv[2], error);
    if (!hex) {
        const HRESULT result = HRESULT_FROM_WIN32(error);
        std::printf("CertUtil: -hashfile command FAILED: 0x%08lx (WIN32: %lu)\n",
                    static_cast<unsigned long>(result), error);
        return static_cast<int>(result);
    }
    std::printf("SHA256 hash of %s:\n%s\nCertUtil: -hashfile command completed successfully.\n",
                standin_narrow(argv[2]).c_str(), hex->c_str());
    return 0;
}
