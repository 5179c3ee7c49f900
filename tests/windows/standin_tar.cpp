// Stands in for Windows' own tar.exe (bsdtar), which Wine does not have, in the test of
// build_portable.bat: "-x -f ARCHIVE -C FOLDER" extracts a zip archive whole into an existing
// folder. The test makes its archive with Python's zipfile, so stored entries are enough and a
// compressed one is refused; a damaged archive, a bad CRC or a name that climbs out of the folder
// is an error, as it is for bsdtar.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

#include "standin_text.h"

namespace {

constexpr std::uint32_t END_OF_DIRECTORY = 0x06054b50;
constexpr std::uint32_t DIRECTORY_ENTRY = 0x02014b50;
constexpr std::uint32_t LOCAL_HEADER = 0x04034b50;
constexpr std::size_t END_OF_DIRECTORY_SIZE = 22;
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 46;
constexpr std::size_t LOCAL_HEADER_SIZE = 30;
constexpr std::uint16_t STORED = 0;

struct Options {
    std::wstring archive;
    std::wstring folder;
};

std::optional<Options> parse(int argc, wchar_t** argv) {
    Options options;
    bool extract = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-x") {
            extract = true;
        } else if (argument == L"-f" && i + 1 < argc) {
            options.archive = argv[++i];
        } else if (argument == L"-C" && i + 1 < argc) {
            options.folder = argv[++i];
        } else {
            standin_complain("tar", "unsupported argument " + standin_narrow(argument) +
                                        " (this stand-in knows -x -f ARCHIVE -C FOLDER)");
            return std::nullopt;
        }
    }
    if (!extract || options.archive.empty() || options.folder.empty()) {
        standin_complain("tar", "this stand-in needs -x -f ARCHIVE -C FOLDER");
        return std::nullopt;
    }
    return options;
}

std::optional<std::vector<unsigned char>> read_file(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    std::optional<std::vector<unsigned char>> bytes;
    if (GetFileSizeEx(file, &size)) {
        std::vector<unsigned char> content(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr) &&
            read == content.size())
            bytes = std::move(content);
    }
    CloseHandle(file);
    return bytes;
}

bool write_file(const std::wstring& path, const unsigned char* data, std::size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

// Little-endian fields of the zip headers, read only inside the archive's bytes.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes)
        : bytes_(bytes) {}
    bool has(std::size_t offset, std::size_t size) const {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    std::uint16_t u16(std::size_t offset) const {
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    std::uint32_t u32(std::size_t offset) const {
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2))
                                                             << 16;
    }
    const unsigned char* at(std::size_t offset) const { return bytes_.data() + offset; }
    std::string text(std::size_t offset, std::size_t size) const {
        return {reinterpret_cast<const char*>(at(offset)), size};
    }

private:
    const std::vector<unsigned char>& bytes_;
};

std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? 0xedb88320U ^ (value >> 1) : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    std::uint32_t crc = 0xffffffffU;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xffU] ^ (crc >> 8);
    return crc ^ 0xffffffffU;
}

// The entry's name as a path under the folder, or nothing when it would leave the folder.
std::optional<std::wstring> local_path(const std::wstring& folder, const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return std::nullopt;
    std::wstring path = folder;
    std::size_t start = 0;
    while (start < name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            path += L"\\" + standin_widen(part);
        start = end + 1;
    }
    return path;
}

// Makes every folder on the way from the extraction folder, which exists, to path, path itself
// included.
void make_folders(const std::wstring& folder, const std::wstring& path) {
    for (std::size_t slash = path.find(L'\\', folder.size()); slash != std::wstring::npos;
         slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

std::optional<std::size_t> find_end_of_directory(const Reader& zip, std::size_t size) {
    if (size < END_OF_DIRECTORY_SIZE)
        return std::nullopt;
    for (std::size_t offset = size - END_OF_DIRECTORY_SIZE;; --offset) {
        if (zip.u32(offset) == END_OF_DIRECTORY)
            return offset;
        if (offset == 0 || size - offset > END_OF_DIRECTORY_SIZE + 0xffff)
            return std::nullopt;
    }
}

bool extract(const std::vector<unsigned char>& bytes, const std::wstring& folder) {
    const Reader zip(bytes);
    const std::optional<std::size_t> end = find_end_of_directory(zip, bytes.size());
    if (!end) {
        standin_complain("tar", "Error opening archive: Unrecognized archive format");
        return false;
    }
    const std::uint16_t count = zip.u16(*end + 10);
    std::size_t entry = zip.u32(*end + 16);
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!zip.has(entry, DIRECTORY_ENTRY_SIZE) || zip.u32(entry) != DIRECTORY_ENTRY) {
            standin_complain("tar", "Damaged central directory");
            return false;
        }
        const std::uint16_t method = zip.u16(entry + 10);
        const std::uint32_t crc = zip.u32(entry + 16);
        const std::uint32_t size = zip.u32(entry + 20);
        const std::uint16_t name_size = zip.u16(entry + 28);
        const std::size_t header = zip.u32(entry + 42);
        if (!zip.has(entry + DIRECTORY_ENTRY_SIZE, name_size)) {
            standin_complain("tar", "Damaged central directory");
            return false;
        }
        const std::string name = zip.text(entry + DIRECTORY_ENTRY_SIZE, name_size);
        entry += DIRECTORY_ENTRY_SIZE + name_size + zip.u16(entry + 30) + zip.u16(entry + 32);

        const std::optional<std::wstring> path = local_path(folder, name);
        if (!path) {
            standin_complain("tar", name + ": Path contains '..' or is absolute");
            return false;
        }
        if (name.back() == '/') {
            make_folders(folder, *path);
            continue;
        }
        if (method != STORED) {
            standin_complain("tar", name + ": compression method " + std::to_string(method) +
                                        " is not supported by this stand-in (stored only)");
            return false;
        }
        if (!zip.has(header, LOCAL_HEADER_SIZE) || zip.u32(header) != LOCAL_HEADER) {
            standin_complain("tar", name + ": Damaged local header");
            return false;
        }
        const std::size_t data =
            header + LOCAL_HEADER_SIZE + zip.u16(header + 26) + zip.u16(header + 28);
        if (!zip.has(data, size) || crc32(zip.at(data), size) != crc) {
            standin_complain("tar", name + ": ZIP bad CRC");
            return false;
        }
        make_folders(folder, path->substr(0, path->rfind(L'\\')));
        if (!write_file(*path, zip.at(data), size)) {
            standin_complain("tar", name + ": Can't create file");
            return false;
        }
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options)
        return 1;
    const DWORD attributes = GetFileAttributesW(options->folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        standin_complain("tar", "could not chdir to '" + standin_narrow(options->folder) + "'");
        return 1;
    }
    const std::optional<std::vector<unsigned char>> bytes = read_file(options->archive);
    if (!bytes) {
        standin_complain("tar", "Error opening archive: Failed to open '" +
                                    standin_narrow(options->archive) + "'");
        return 1;
    }
    return extract(*bytes, options->folder) ? 0 : 1;
}
