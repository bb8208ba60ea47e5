#include "platform/db/JetFunctions.h"

#include "platform/db/SqlCipherApi.h"

#include <cmath>
#include <cstring>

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
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i)
        if (b[i] & 0x80)
            return false;
    return true;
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

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto& api = Engine();
    if (api.value_type(argv[0]) == SQLITE_NULL || api.value_type(argv[1]) == SQLITE_NULL) {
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
    // like(pattern, text): the engine passes the pattern first.
    api.result_int64(ctx, LikeMatch(ValueText(argv[0]), ValueText(argv[1]), escape) ? 1 : 0);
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
    const QString p = pattern.toCaseFolded();
    const QString t = text.toCaseFolded();
    // Iterative matcher with back-tracking to the last %.
    qsizetype pi = 0, ti = 0, starP = -1, starT = -1;
    while (ti < t.size()) {
        if (pi < p.size()) {
            QChar pc = p.at(pi);
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                if (p.at(pi + 1) == t.at(ti)) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == QLatin1Char('_') || pc == t.at(ti)) {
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
    while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

bool RegisterJetFunctions(sqlite3* db, const SqlCipherApi& api, QString* error)
{
    g_api = &api;
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = api.create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, CollationCallback, nullptr);
    if (rc == SQLITE_OK)
        rc = api.create_function_v2(db, "like", 2, det, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = api.create_function_v2(db, "like", 3, det, nullptr, LikeFunction, nullptr, nullptr, nullptr);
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
