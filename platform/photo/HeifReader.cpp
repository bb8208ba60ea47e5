#include "platform/photo/HeifReader.h"
#include "platform/photo/PhotoReader.h"

#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::photo::heif {

namespace {

// ---- The file's boxes ------------------------------------------------------

quint32 Be32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
quint16 Be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }

// One box within [begin, end): its type, and where its contents lie.
struct Box {
    std::array<char, 4> type{};
    qint64 body = 0;  // where its contents start
    qint64 end = 0;  // where it ends; past the data for a box cut off
    bool Is(const char* name) const { return std::memcmp(type.data(), name, 4) == 0; }
};

// The box at `at`, false when no box header fits before `end`.
bool BoxAt(const uchar* p, qint64 at, qint64 end, Box& box)
{
    if (at + 8 > end)
        return false;
    quint64 size = Be32(p + at);
    std::memcpy(box.type.data(), p + at + 4, 4);
    box.body = at + 8;
    if (size == 1) {  // a 64-bit size follows the type
        if (at + 16 > end)
            return false;
        size = (quint64(Be32(p + at + 8)) << 32) | Be32(p + at + 12);
        box.body = at + 16;
    } else if (size == 0) {  // the box runs to the end
        size = quint64(end - at);
    }
    if (size < quint64(box.body - at))
        return false;
    // Sizes beyond what a file holds are kept as they are: they tell a box cut off.
    box.end = size > quint64(std::numeric_limits<qint64>::max() - at) ? std::numeric_limits<qint64>::max()
                                                                      : at + qint64(size);
    return true;
}

// The first child box of the type within [begin, end), its contents bounded
// by `end`; false when there is none.
bool Child(const uchar* p, qint64 begin, qint64 end, const char* type, Box& found)
{
    Box box;
    for (qint64 at = begin; BoxAt(p, at, end, box) && box.end <= end; at = box.end)
        if (box.Is(type)) {
            found = box;
            return true;
        }
    return false;
}

const std::array<const char*, 12> kBrands = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                             "hevm", "hevs", "mif1", "msf1", "avif", "avis"};

bool HeifBrand(const uchar* brand)
{
    return std::any_of(kBrands.begin(), kBrands.end(),
                       [brand](const char* b) { return std::memcmp(brand, b, 4) == 0; });
}

bool HasBrand(const uchar* head, qint64 size, const char* brand)
{
    Box ftyp;
    if (!BoxAt(head, 0, size, ftyp) || !ftyp.Is("ftyp"))
        return false;
    const qint64 end = std::min(ftyp.end, size);
    if (ftyp.body + 4 <= end && std::memcmp(head + ftyp.body, brand, 4) == 0)
        return true;
    for (qint64 at = ftyp.body + 8; at + 4 <= end; at += 4)
        if (std::memcmp(head + at, brand, 4) == 0)
            return true;
    return false;
}

// The item id of the primary picture and the indexes (from 1) of the
// properties associated with it, from the `meta` box.
struct Primary {
    quint32 item = 0;
    std::vector<int> properties;
};

quint32 PrimaryItem(const uchar* p, const Box& meta)
{
    Box pitm;
    if (!Child(p, meta.body + 4, meta.end, "pitm", pitm) || pitm.body + 6 > pitm.end)
        return 0;
    const uchar version = p[pitm.body];
    if (version == 0)
        return Be16(p + pitm.body + 4);
    return pitm.body + 8 <= pitm.end ? Be32(p + pitm.body + 4) : 0;
}

std::vector<int> PropertiesOf(const uchar* p, const Box& ipma, quint32 item)
{
    std::vector<int> found;
    qint64 at = ipma.body + 8;
    if (at > ipma.end)
        return found;
    const uchar version = p[ipma.body];
    const bool wide = (p[ipma.body + 3] & 1) != 0;
    const quint32 entries = Be32(p + ipma.body + 4);
    for (quint32 e = 0; e < entries; ++e) {
        const int idSize = version < 1 ? 2 : 4;
        if (at + idSize + 1 > ipma.end)
            break;
        const quint32 id = idSize == 2 ? Be16(p + at) : Be32(p + at);
        const int count = p[at + idSize];
        at += idSize + 1;
        const int each = wide ? 2 : 1;
        if (at + qint64(count) * each > ipma.end)
            break;
        for (int i = 0; i < count && id == item; ++i)
            found.push_back(wide ? Be16(p + at + qint64(i) * 2) & 0x7FFF : p[at + i] & 0x7F);
        at += qint64(count) * each;
    }
    return found;
}

// Whether the primary picture has a turn or mirror of its own (`irot` of
// some angle, `imir`), which libheif applies.
bool TurnsItself(const uchar* p, qint64 size)
{
    Box meta;
    Box iprp;
    Box ipco;
    Box ipma;
    if (!Child(p, 0, size, "meta", meta) || !Child(p, meta.body + 4, meta.end, "iprp", iprp) ||
        !Child(p, iprp.body, iprp.end, "ipco", ipco) || !Child(p, iprp.body, iprp.end, "ipma", ipma))
        return false;
    const std::vector<int> wanted = PropertiesOf(p, ipma, PrimaryItem(p, meta));
    Box property;
    int index = 1;
    for (qint64 at = ipco.body; BoxAt(p, at, ipco.end, property) && property.end <= ipco.end;
         at = property.end, ++index) {
        if (std::find(wanted.begin(), wanted.end(), index) == wanted.end())
            continue;
        if (property.Is("imir"))
            return true;
        if (property.Is("irot") && property.body < property.end && (p[property.body] & 3) != 0)
            return true;
    }
    return false;
}

// ---- EXIF ------------------------------------------------------------------

// The orientation tag of a TIFF header's first directory; 1 when it has none.
int TiffOrientation(const uchar* t, qint64 n)
{
    if (n < 8)
        return 1;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M'))
        return 1;
    const auto u16 = [&](qint64 at) { return little ? quint16(t[at] | (t[at + 1] << 8)) : Be16(t + at); };
    const auto u32 = [&](qint64 at) { return little ? quint32(u16(at) | (quint32(u16(at + 2)) << 16)) : Be32(t + at); };
    const qint64 ifd = u32(4);
    if (ifd + 2 > n)
        return 1;
    const int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        const qint64 entry = ifd + 2 + qint64(i) * 12;
        if (entry + 12 > n)
            break;
        if (u16(entry) == 0x0112) {
            const int value = u16(entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

// The EXIF orientation of the picture's Exif block, 1 when it has none. The
// block starts with the offset of its TIFF header.
int ExifOrientation(const heif_image_handle* handle)
{
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1)
        return 1;
    const size_t size = heif_image_handle_get_metadata_size(handle, id);
    if (size < 4 || size > 16 * 1024 * 1024)
        return 1;
    std::vector<uchar> data(size);
    if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok)
        return 1;
    const quint64 tiff = quint64(4) + Be32(data.data());
    return tiff < size ? TiffOrientation(data.data() + tiff, qint64(size - tiff)) : 1;
}

// ---- libheif ---------------------------------------------------------------

void Initialise()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextFree>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleRelease>;

// The pixels of a picture decide, whatever its shape, as for every other
// kind of photograph. libheif decodes a picture whole, with no reduction of
// its own, and the reader then reduces it to the pixel limit, as a JPEG is
// reduced by its decoder: so libheif may hold a picture of up to twice the
// limit's pixels (three bytes each, beside its coded planes) for as long as
// the reduction takes.
constexpr double kDecodedPerLimit = 2;

bool PastTheLimit(QSize s)
{
    const double limit = PixelLimit() * kDecodedPerLimit;
    return limit > 0 && double(s.width()) * double(s.height()) > limit;
}

QByteArray FormatOf(const uchar* head, qint64 size)
{
    if (HasBrand(head, size, "avif") || HasBrand(head, size, "avis"))
        return QByteArrayLiteral("avif");
    for (const char* hevc : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"})
        if (HasBrand(head, size, hevc))
            return QByteArrayLiteral("heic");
    return QByteArrayLiteral("heif");
}

bool HasDecoderFor(const QByteArray& format)
{
    if (format == "heic")
        return heif_have_decoder_for_format(heif_compression_HEVC) != 0;
    if (format == "avif")
        return heif_have_decoder_for_format(heif_compression_AV1) != 0;
    return true;
}

// What a libheif error says is wrong with the file.
Problem ProblemOf(const heif_error& error)
{
    switch (error.code) {
    case heif_error_Ok:
        return Problem::None;
    case heif_error_Unsupported_feature:
    case heif_error_Decoder_plugin_error:
        // A coding libheif has no decoder for, or a kind of picture it does not know.
        return error.subcode == heif_suberror_Unsupported_codec || error.subcode == heif_suberror_Unsupported_image_type
                   ? Problem::NoDecoder
                   : Problem::Unreadable;
    case heif_error_Invalid_input:
        return error.subcode == heif_suberror_End_of_data ? Problem::CutOff : Problem::Unreadable;
    case heif_error_Memory_allocation_error:
        return Problem::TooLarge;
    default:
        return Problem::Unreadable;
    }
}

// The file's context and primary picture, or what is wrong.
Problem Open(const QString& path, ContextPtr& context, HandlePtr& handle)
{
    Initialise();
    context.reset(heif_context_alloc());
    if (!context)
        return Problem::TooLarge;
    // libheif's own limit is on each side (a side of it or more is refused):
    // it is set past the longest side within the pixel limit, a picture one
    // pixel high, so that a panorama is judged by its pixels alone, here,
    // before it is decoded.
    const double longestSide = std::max(PixelLimit() * kDecodedPerLimit, 1.0);
    heif_context_set_maximum_image_size_limit(context.get(), int(std::min(longestSide + 1, 2e9)));
    const QByteArray name = QFile::encodeName(path);
    Problem problem = ProblemOf(heif_context_read_from_file(context.get(), name.constData(), nullptr));
    if (problem != Problem::None)
        return problem;
    heif_image_handle* primary = nullptr;
    problem = ProblemOf(heif_context_get_primary_image_handle(context.get(), &primary));
    handle.reset(primary);
    return problem;
}

// The file's bytes, mapped; empty when it cannot be read.
class Mapped {
public:
    explicit Mapped(const QString& path) : m_file(path)
    {
        if (m_file.open(QIODevice::ReadOnly) && m_file.size() > 0)
            m_data = m_file.map(0, m_file.size());
    }
    ~Mapped()
    {
        if (m_data)
            m_file.unmap(m_data);
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    const uchar* Data() const { return m_data; }
    qint64 Size() const { return m_data ? m_file.size() : 0; }

private:
    QFile m_file;
    uchar* m_data = nullptr;
};

void ReleaseImage(void* image) { heif_image_release(static_cast<heif_image*>(image)); }

}  // namespace

bool IsHeif(const uchar* head, qint64 size)
{
    Box ftyp;
    if (!BoxAt(head, 0, size, ftyp) || !ftyp.Is("ftyp") || ftyp.body + 8 > size)
        return false;
    if (HeifBrand(head + ftyp.body))
        return true;
    const qint64 end = std::min(ftyp.end, size);
    for (qint64 at = ftyp.body + 8; at + 4 <= end; at += 4)
        if (HeifBrand(head + at))
            return true;
    return false;
}

bool IsHeifFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(256);
    return IsHeif(reinterpret_cast<const uchar*>(head.constData()), head.size());
}

Problem Whole(const uchar* p, qint64 size)
{
    Box box;
    qint64 at = 0;
    while (at < size) {
        if (!BoxAt(p, at, size, box) || box.end > size)
            return Problem::CutOff;
        at = box.end;
    }
    return Problem::None;
}

PhotoInfo Inspect(const QString& path)
{
    PhotoInfo info;
    const Mapped file(path);
    if (!file.Data()) {
        info.problem = Problem::Unreadable;
        return info;
    }
    info.format = FormatOf(file.Data(), file.Size());
    ContextPtr context;
    HandlePtr handle;
    info.problem = Open(path, context, handle);
    if (info.problem == Problem::None && !HasDecoderFor(info.format))
        info.problem = Problem::NoDecoder;
    if (info.problem != Problem::None) {
        // A box that runs past the file's end is what the reader stumbled on.
        if (info.problem == Problem::Unreadable && Whole(file.Data(), file.Size()) == Problem::CutOff)
            info.problem = Problem::CutOff;
        return info;
    }
    info.stored = QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    if (info.stored.isEmpty()) {
        info.problem = Problem::Unreadable;
        return info;
    }
    info.orientation = TurnsItself(file.Data(), file.Size()) ? 1 : ExifOrientation(handle.get());
    const bool quarter = info.orientation >= 5;
    info.size = quarter ? info.stored.transposed() : info.stored;
    return info;
}

QImage DecodeStored(const QString& path, const PhotoInfo& info, Problem& problem)
{
    if (PastTheLimit(info.stored)) {
        problem = Problem::TooLarge;
        return QImage();
    }
    ContextPtr context;
    HandlePtr handle;
    problem = Open(path, context, handle);
    if (problem != Problem::None)
        return QImage();
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* decoded = nullptr;
    problem = ProblemOf(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr));
    if (problem != Problem::None || !decoded) {
        if (decoded)
            heif_image_release(decoded);
        if (problem == Problem::None)
            problem = Problem::Unreadable;
        return QImage();
    }
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        heif_image_release(decoded);
        problem = Problem::Unreadable;
        return QImage();
    }
    // A coded picture larger than the size the file gave goes no further.
    if (PastTheLimit(QSize(width, height))) {
        heif_image_release(decoded);
        problem = Problem::TooLarge;
        return QImage();
    }
    // The picture keeps libheif's pixels until it is let go.
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, ReleaseImage,
                  decoded);
}

}  // namespace platform::photo::heif
