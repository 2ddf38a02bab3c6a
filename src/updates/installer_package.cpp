#include "updates/installer_package.h"

#include <expat.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "updates/appcast.h"

namespace orvanta::InstallerPackage {
namespace {

constexpr std::size_t xarHeaderBytes = 28;

std::string_view trimmedXML(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

uint64_t bigEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

// One expat document read with external entities off; entity declarations stop it, as in the feed.
struct XMLRun {
    std::function<void(std::string_view, const XML_Char**)> start;
    std::function<void(std::string_view)> end;
    std::string* text = nullptr;
    XML_Parser parser = nullptr;
    bool refused = false;
    bool stopped = false;
};

void XMLCALL packageXMLStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* run = static_cast<XMLRun*>(data);
    if (run->start)
        run->start(name, attributes);
}
void XMLCALL packageXMLEnd(void* data, const XML_Char* name) {
    auto* run = static_cast<XMLRun*>(data);
    if (run->end)
        run->end(name);
}
void XMLCALL packageXMLText(void* data, const XML_Char* text, int length) {
    auto* run = static_cast<XMLRun*>(data);
    if (run->text)
        run->text->append(text, static_cast<std::size_t>(length));
}
void XMLCALL packageXMLEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                              const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* run = static_cast<XMLRun*>(data);
    run->refused = true;
    XML_StopParser(run->parser, XML_FALSE);
}

// True when the whole document read (or was stopped on purpose) without an XML error.
bool readXML(std::string_view data, XMLRun& run) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    if (!parser || data.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    run.parser = parser.get();
    XML_SetUserData(parser.get(), &run);
    XML_SetElementHandler(parser.get(), packageXMLStart, packageXMLEnd);
    XML_SetCharacterDataHandler(parser.get(), packageXMLText);
    XML_SetEntityDeclHandler(parser.get(), packageXMLEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    const auto status = XML_Parse(parser.get(), data.data(), static_cast<int>(data.size()), XML_TRUE);
    if (run.stopped)
        return true;
    return status == XML_STATUS_OK && !run.refused;
}

using Attributes = std::map<std::string, std::string, std::less<>>;

// The attributes of the first `element` whose attributes `matches` accepts; reading stops there.
std::optional<Attributes> firstAttributes(std::string_view data, std::string_view element,
                                          const std::function<bool(const Attributes&)>& matches) {
    std::optional<Attributes> result;
    XMLRun run;
    run.start = [&](std::string_view name, const XML_Char** attributes) {
        if (result || name != element)
            return;
        Attributes all;
        for (const XML_Char** at = attributes; *at; at += 2)
            all.emplace(at[0], at[1]);
        if (matches(all)) {
            result = std::move(all);
            run.stopped = true;
            XML_StopParser(run.parser, XML_FALSE);
        }
    };
    readXML(data, run);
    return result;
}

struct XarEntry {
    int64_t offset = 0;
    int64_t length = 0;
    int64_t size = 0;
    bool compressed = false;
};

struct XarArchive {
    std::string_view heap;
    std::map<std::string, XarEntry> entries;

    std::optional<std::string> file(const std::string& path) const {
        auto found = entries.find(path);
        if (found == entries.end())
            return std::nullopt;
        const XarEntry& entry = found->second;
        // Negatives first, then the room left by subtraction: a sum of two crafted 64-bit values
        // would overflow instead.
        if (entry.offset < 0 || entry.length < 0 || entry.size > static_cast<int64_t>(metadataLimit))
            return std::nullopt;
        const auto offset = static_cast<uint64_t>(entry.offset);
        const auto length = static_cast<uint64_t>(entry.length);
        if (offset > heap.size() || length > heap.size() - offset)
            return std::nullopt;
        std::string_view stored = heap.substr(offset, length);
        if (!entry.compressed)
            return std::string(stored);
        if (entry.size < 1)
            return std::nullopt;
        return inflateZlib(stored, static_cast<std::size_t>(entry.size));
    }
};

struct OpenFile {
    std::string name;
    XarEntry entry;
    bool inData = false;
};

std::optional<XarArchive> openXar(std::string_view data) {
    if (data.size() < xarHeaderBytes || data.substr(0, 4) != "xar!")
        return std::nullopt;
    const uint64_t headerSize = bigEndian(data.substr(4, 2));
    const auto compressed = static_cast<int64_t>(bigEndian(data.substr(8, 8)));
    const auto uncompressed = static_cast<int64_t>(bigEndian(data.substr(16, 8)));
    if (headerSize < xarHeaderBytes || compressed < 3 || uncompressed < 1 ||
        uncompressed > static_cast<int64_t>(metadataLimit))
        return std::nullopt;
    if (data.size() < headerSize || static_cast<uint64_t>(compressed) > data.size() - headerSize)
        return std::nullopt;
    auto toc = inflateZlib(data.substr(headerSize, static_cast<std::size_t>(compressed)),
                           static_cast<std::size_t>(uncompressed));
    if (!toc)
        return std::nullopt;

    XarArchive archive;
    archive.heap = data.substr(headerSize + static_cast<std::size_t>(compressed));
    std::vector<OpenFile> stack;
    std::string text;
    XMLRun run;
    run.text = &text;
    run.start = [&](std::string_view name, const XML_Char** attributes) {
        text.clear();
        if (name == "file") {
            stack.emplace_back();
        } else if (name == "data" && !stack.empty()) {
            stack.back().inData = true;
        } else if (name == "encoding" && !stack.empty() && stack.back().inData) {
            bool gzip = false;
            for (const XML_Char** at = attributes; *at; at += 2)
                if (std::string_view(at[0]) == "style")
                    gzip = std::string_view(at[1]) == "application/x-gzip";
            stack.back().entry.compressed = gzip;
        }
    };
    run.end = [&](std::string_view name) {
        const std::string value(trimmedXML(text));
        text.clear();
        if (stack.empty())
            return;
        OpenFile& top = stack.back();
        auto number = [&] { return value.empty() ? -1 : AppcastParser::integer(value).value_or(-1); };
        if (name == "name" && !top.inData) {
            top.name = value;
        } else if (name == "offset" && top.inData) {
            top.entry.offset = number();
        } else if (name == "length" && top.inData) {
            top.entry.length = number();
        } else if (name == "size" && top.inData) {
            top.entry.size = number();
        } else if (name == "data") {
            top.inData = false;
        } else if (name == "file") {
            OpenFile done = std::move(stack.back());
            stack.pop_back();
            if (done.name.empty())
                return;
            std::string path;
            for (const auto& open : stack)
                path += open.name + "/";
            archive.entries[path + done.name] = done.entry;
        }
    };
    if (!readXML(*toc, run))
        return std::nullopt;
    return archive;
}

// --- Debian packages -------------------------------------------------------------------------------

constexpr std::string_view arMagic = "!<arch>\n";
constexpr std::size_t arHeaderBytes = 60;

std::optional<uint64_t> decimalField(std::string_view field) {
    field = trimmedXML(field);
    if (field.empty() || field.size() > 18)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// The control archive member of an ar file: its name and stored bytes.
std::optional<std::pair<std::string, std::string_view>> controlMember(std::string_view data) {
    if (!data.starts_with(arMagic))
        return std::nullopt;
    std::string_view rest = data.substr(arMagic.size());
    bool first = true;
    while (rest.size() >= arHeaderBytes) {
        std::string_view header = rest.substr(0, arHeaderBytes);
        if (header.substr(58, 2) != "`\n")
            return std::nullopt;
        auto size = decimalField(header.substr(48, 10));
        rest.remove_prefix(arHeaderBytes);
        if (!size || *size > rest.size())
            return std::nullopt;
        std::string name(trimmedXML(header.substr(0, 16)));
        if (name.ends_with('/'))
            name.pop_back();
        std::string_view body = rest.substr(0, *size);
        if (first) {
            // A Debian package opens with its format version, 2.x.
            if (name != "debian-binary" || !body.starts_with("2."))
                return std::nullopt;
            first = false;
        } else if (name.starts_with("control.tar")) {
            return std::pair{name, body};
        }
        const uint64_t padded = *size + (*size % 2);
        rest.remove_prefix(std::min<uint64_t>(padded, rest.size()));
    }
    return std::nullopt;
}

std::optional<std::string> gunzip(std::string_view data) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, &inflateEnd);
    std::string out(metadataLimit + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), UINT32_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    // A stream that ends short of its data, or fills more than the limit, is refused.
    if (status != Z_STREAM_END || stream.total_out > metadataLimit)
        return std::nullopt;
    out.resize(stream.total_out);
    return out;
}

std::optional<std::string> unxz(std::string_view data) {
    lzma_stream stream = LZMA_STREAM_INIT;
    // The decoder's own memory is bounded as well as its output.
    if (lzma_stream_decoder(&stream, 64u << 20, 0) != LZMA_OK)
        return std::nullopt;
    std::unique_ptr<lzma_stream, decltype(&lzma_end)> owner(&stream, &lzma_end);
    std::string out(metadataLimit + 1, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
    if (status != LZMA_STREAM_END || stream.total_out > metadataLimit)
        return std::nullopt;
    out.resize(stream.total_out);
    return out;
}

std::optional<uint64_t> octalField(std::string_view field) {
    const auto end = field.find_first_of(std::string_view("\0 ", 2));
    field = field.substr(0, end);
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    if (field.empty() || field.size() > 11)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '7')
            return std::nullopt;
        value = value * 8 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::string_view cString(std::string_view field) {
    return field.substr(0, field.find('\0'));
}

// The "control" file of a tar archive.
std::optional<std::string_view> controlFile(std::string_view tar) {
    constexpr std::size_t block = 512;
    while (tar.size() >= block) {
        std::string_view header = tar.substr(0, block);
        if (header.find_first_not_of('\0') == header.npos)
            return std::nullopt;  // the end-of-archive blocks
        auto size = octalField(header.substr(124, 12));
        if (!size)
            return std::nullopt;
        tar.remove_prefix(block);
        if (*size > tar.size())
            return std::nullopt;
        std::string name(cString(header.substr(0, 100)));
        if (header.substr(257, 5) == "ustar") {
            std::string_view prefix = cString(header.substr(345, 155));
            if (!prefix.empty())
                name = std::string(prefix) + "/" + name;
        }
        const char type = header[156];
        if ((type == '0' || type == '\0') && (name == "./control" || name == "control"))
            return tar.substr(0, *size);
        const uint64_t padded = (*size + block - 1) / block * block;
        tar.remove_prefix(std::min<uint64_t>(padded, tar.size()));
    }
    return std::nullopt;
}

std::string lowerASCII(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The fields of the control file's first paragraph, names lowered (they are case-insensitive);
// continuation lines are not needed for the single-line fields read.
std::map<std::string, std::string> controlFields(std::string_view control) {
    std::map<std::string, std::string> fields;
    while (!control.empty()) {
        const auto end = control.find('\n');
        std::string_view line = control.substr(0, end);
        control = end == control.npos ? std::string_view() : control.substr(end + 1);
        if (trimmedXML(line).empty())
            break;
        if (line.front() == ' ' || line.front() == '\t' || line.front() == '#')
            continue;
        const auto colon = line.find(':');
        if (colon == line.npos || colon == 0)
            continue;
        fields.emplace(lowerASCII(line.substr(0, colon)), std::string(trimmedXML(line.substr(colon + 1))));
    }
    return fields;
}

}  // namespace

std::optional<std::string> inflateZlib(std::string_view data, std::size_t size) {
    if (data.size() < 3 || size < 1 || size > metadataLimit)
        return std::nullopt;
    data.remove_prefix(2);  // the zlib header; the rest is raw DEFLATE
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, &inflateEnd);
    std::string out(size, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), UINT32_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK)
        return std::nullopt;
    if (stream.total_out != size)
        return std::nullopt;
    return out;
}

std::optional<std::string> version(std::string_view data, std::string_view identifier) {
    auto archive = openXar(data);
    if (!archive)
        return std::nullopt;
    if (auto distribution = archive->file("Distribution")) {
        auto ref = firstAttributes(*distribution, "pkg-ref", [&](const Attributes& a) {
            auto id = a.find("id");
            auto v = a.find("version");
            return id != a.end() && id->second == identifier && v != a.end() && !v->second.empty();
        });
        if (ref)
            return ref->at("version");
    }
    for (const auto& [path, entry] : archive->entries) {  // a std::map: ascending text order
        if (path != "PackageInfo" && !path.ends_with("/PackageInfo"))
            continue;
        auto info = archive->file(path);
        if (!info)
            continue;
        auto found = firstAttributes(*info, "pkg-info", [&](const Attributes& a) {
            auto id = a.find("identifier");
            return id != a.end() && id->second == identifier;
        });
        if (!found)
            continue;
        if (auto v = found->find("version"); v != found->end() && !v->second.empty())
            return v->second;
    }
    return std::nullopt;
}

static std::optional<std::map<std::string, std::string>> debianControl(std::string_view data,
                                                                       std::string_view package) {
    auto member = controlMember(data);
    if (!member)
        return std::nullopt;
    const auto& [name, stored] = *member;
    std::optional<std::string> tar;
    if (name == "control.tar.gz")
        tar = gunzip(stored);
    else if (name == "control.tar.xz")
        tar = unxz(stored);
    else if (name == "control.tar" && stored.size() <= metadataLimit)
        tar = std::string(stored);
    if (!tar)
        return std::nullopt;
    auto control = controlFile(*tar);
    if (!control)
        return std::nullopt;
    auto fields = controlFields(*control);
    if (fields["package"] != package)
        return std::nullopt;
    return fields;
}

std::optional<std::string> debianVersion(std::string_view data, std::string_view package) {
    auto fields = debianControl(data, package);
    if (!fields || (*fields)["version"].empty())
        return std::nullopt;
    return (*fields)["version"];
}

std::optional<std::string> debianArchitecture(std::string_view data, std::string_view package) {
    if (!data.starts_with(arMagic))
        return std::nullopt;
    auto fields = debianControl(data, package);
    if (!fields || (*fields)["architecture"].empty())
        return std::nullopt;
    return (*fields)["architecture"];
}

std::optional<std::string> anyVersion(std::string_view data, std::string_view identifier,
                                      std::string_view package) {
    if (data.starts_with(arMagic))
        return debianVersion(data, package);
    return version(data, identifier);
}

}  // namespace orvanta::InstallerPackage
