#include "platform/db/JetFunctions.h"

#include "platform/db/SqlCipherApi.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform::db {

namespace {

// The engine's entry points the functions call back into: the program's own
// table, or the table a stand-alone tool hands the loadable extension.
const SqlCipherApi* g_api = nullptr;

const SqlCipherApi& Engine() { return *g_api; }

// Primary key of a text: decomposed, combining marks dropped, case folded.
// Secondary key: decomposed and case folded, marks kept.
QString PrimaryKey(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

QString SecondaryKey(const QString& s) { return s.normalized(QString::NormalizationForm_D).toCaseFolded(); }

bool IsAscii(const void* p, int n)
{
    // Eight bytes at a time: every text of every row passes through here.
    const auto* b = static_cast<const unsigned char*>(p);
    const auto highBits = [b](int at) {
        std::uint64_t word = 0;
        std::memcpy(&word, b + at, sizeof word);
        return word & 0x8080808080808080ULL;
    };
    if (n < 8) {
        for (int i = 0; i < n; ++i)
            if (b[i] & 0x80)
                return false;
        return true;
    }
    for (int i = 0; i + 8 <= n; i += 8)
        if (highBits(i))
            return false;
    // The last eight bytes, overlapping what was read, in place of a byte loop.
    return !highBits(n - 8);
}

int AsciiCompare(const void* pa, int na, const void* pb, int nb)
{
    const auto* a = static_cast<const unsigned char*>(pa);
    const auto* b = static_cast<const unsigned char*>(pb);
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int CollationCallback(void*, int na, const void* pa, int nb, const void* pb)
{
    // For plain ASCII both keys reduce to lower-casing, so the fast path
    // orders exactly as the general one does.
    if (IsAscii(pa, na) && IsAscii(pb, nb))
        return AsciiCompare(pa, na, pb, nb);
    return CompareText(QString::fromUtf8(static_cast<const char*>(pa), na),
                       QString::fromUtf8(static_cast<const char*>(pb), nb));
}

QString ValueText(sqlite3_value* v)
{
    const auto& api = Engine();
    const unsigned char* t = api.value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), api.value_bytes(v)) : QString();
}

// Full case folding: upper-casing first expands what simple folding keeps
// whole (ß to SS, the ligatures), so that "STRASSE" and "straße" fold alike.
QString FoldForLike(const QString& s) { return s.toUpper().toCaseFolded(); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// LIKE over two folded sequences: an iterative matcher that backtracks to
// the last %. `fold` is applied to each text character as it is compared.
template <typename C, typename Fold>
bool MatchFolded(const C* p, qsizetype pn, const C* t, qsizetype tn, C escape, bool hasEscape, Fold fold)
{
    qsizetype pi = 0, ti = 0, starP = -1, starT = -1;
    while (ti < tn) {
        if (pi < pn) {
            const C pc = p[pi];
            if (hasEscape && pc == escape && pi + 1 < pn) {
                if (p[pi + 1] == fold(t[ti])) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == C(u'%')) {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == C(u'_') || pc == fold(t[ti])) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < pn && p[pi] == C(u'%'))
        ++pi;
    return pi == pn;
}

bool LikeFolded(const QString& p, const QString& t, QChar escape)
{
    return MatchFolded(p.constData(), p.size(), t.constData(), t.size(), escape, !escape.isNull(),
                       [](QChar c) { return c; });
}

// A pattern as the scan needs it, folded once for all the rows of a
// statement rather than once per row.
struct FoldedPattern {
    QByteArray source;  // the pattern as the engine passed it
    QChar escape;
    QString folded;
    QByteArray ascii;  // the folded pattern when it is plain ASCII
    bool isAscii = false;
    bool needsNonAscii = false;  // holds a letter no ASCII text can match
};

// The last pattern each registration of LIKE folded, on its own connection
// (the engine calls a connection's functions one at a time). A statement's
// pattern rarely changes from row to row, so comparing its bytes is all a
// row costs.
const FoldedPattern& Fold(FoldedPattern& cache, const char* pattern, int bytes, QChar escape)
{
    if (!cache.source.isNull() && cache.escape == escape && cache.source.size() == bytes &&
        std::memcmp(cache.source.constData(), pattern, static_cast<size_t>(bytes)) == 0)
        return cache;
    cache.source = QByteArray(pattern, bytes);
    cache.escape = escape;
    cache.folded = FoldForLike(QString::fromUtf8(pattern, bytes));
    cache.isAscii = true;
    for (QChar c : std::as_const(cache.folded))
        cache.isAscii = cache.isAscii && c.unicode() < 0x80;
    cache.ascii = cache.isAscii ? cache.folded.toLatin1() : QByteArray();
    // Folded ASCII text stays ASCII, so a non-ASCII character of the pattern
    // (never a wildcard) cannot be matched by it; an escape beyond ASCII
    // would change what is literal, so no shortcut then.
    cache.needsNonAscii = !cache.isAscii && escape.unicode() < 0x80;
    return cache;
}

bool MatchPattern(const FoldedPattern& pattern, const char* t, int tn)
{
    // Most texts are plain ASCII: they are compared as they lie in the row,
    // without being converted.
    if (t && IsAscii(t, tn)) {
        if (pattern.isAscii)
            // An escape beyond ASCII cannot stand in an ASCII pattern.
            return MatchFolded(pattern.ascii.constData(), pattern.ascii.size(), t, tn,
                               static_cast<char>(pattern.escape.unicode()),
                               !pattern.escape.isNull() && pattern.escape.unicode() < 0x80, AsciiLower);
        if (pattern.needsNonAscii)
            return false;
        return LikeFolded(pattern.folded, FoldForLike(QString::fromLatin1(t, tn)), pattern.escape);
    }
    return LikeFolded(pattern.folded, FoldForLike(QString::fromUtf8(t, t ? tn : 0)), pattern.escape);
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto& api = Engine();
    // like(pattern, text): the engine passes the pattern first. A Null gives
    // no text; only then is the type asked.
    const char* p = reinterpret_cast<const char*>(api.value_text(argv[0]));
    const char* t = reinterpret_cast<const char*>(api.value_text(argv[1]));
    if ((!p && api.value_type(argv[0]) == SQLITE_NULL) || (!t && api.value_type(argv[1]) == SQLITE_NULL)) {
        api.result_null(ctx);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QString e = ValueText(argv[2]);
        if (e.size() != 1) {
            api.result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    const int tn = t ? api.value_bytes(argv[1]) : 0;
    const FoldedPattern& pattern =
        Fold(*static_cast<FoldedPattern*>(api.user_data(ctx)), p ? p : "", p ? api.value_bytes(argv[0]) : 0, escape);
    api.result_int64(ctx, MatchPattern(pattern, t, tn) ? 1 : 0);
}

bool Truthy(sqlite3_value* v)
{
    const auto& api = Engine();
    switch (api.value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return api.value_int64(v) != 0;
    case SQLITE_FLOAT:
        return api.value_double(v) != 0.0;
    default: {
        const QString t = ValueText(v).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    }
}

void IIfFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Engine().result_value(ctx, Truthy(argv[0]) ? argv[1] : argv[2]);
}

void IsNullFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Engine().result_int64(ctx, Engine().value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

void CCurFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto& api = Engine();
    double d = 0;
    switch (api.value_type(argv[0])) {
    case SQLITE_NULL:
        api.result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        d = api.value_double(argv[0]);
        break;
    default: {
        bool ok = false;
        d = ValueText(argv[0]).trimmed().toDouble(&ok);
        if (!ok) {
            api.result_error(ctx, "Data type mismatch in criteria expression.", -1);
            return;
        }
    }
    }
    api.result_double(ctx, std::nearbyint(d * 10000.0) / 10000.0);
}

}  // namespace

int CompareText(const QString& a, const QString& b)
{
    const int primary = PrimaryKey(a).compare(PrimaryKey(b));
    if (primary != 0)
        return primary < 0 ? -1 : 1;
    const int secondary = SecondaryKey(a).compare(SecondaryKey(b));
    return secondary < 0 ? -1 : (secondary > 0 ? 1 : 0);
}

bool LikeMatch(const QString& pattern, const QString& text, QChar escape)
{
    return LikeFolded(FoldForLike(pattern), FoldForLike(text), escape);
}

bool RegisterJetFunctions(sqlite3* db, const SqlCipherApi& api, QString* error)
{
    g_api = &api;
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = api.create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, CollationCallback, nullptr);
    // Each registration owns its pattern cache; the engine frees it with the
    // registration, also when the registration fails.
    const auto freeCache = [](void* cache) { delete static_cast<FoldedPattern*>(cache); };
    for (int args = 2; args <= 3 && rc == SQLITE_OK; ++args)
        rc =
            api.create_function_v2(db, "like", args, det, new FoldedPattern, LikeFunction, nullptr, nullptr, freeCache);
    if (rc == SQLITE_OK)
        rc = api.create_function_v2(db, "iif", 3, det, nullptr, IIfFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = api.create_function_v2(db, "jet_isnull", 1, det, nullptr, IsNullFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = api.create_function_v2(db, "ccur", 1, det, nullptr, CCurFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(api.errmsg(db));
    return rc == SQLITE_OK;
}

}  // namespace platform::db
