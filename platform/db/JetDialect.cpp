#include "platform/db/JetDialect.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <optional>

namespace platform::db {

namespace {

enum class Kind { Word, Bracket, String, Number, Punct, Space, Param };

struct Token {
    Kind kind;
    QString text;
};

// The end of the run of characters from `from` that `belongs` accepts.
template <typename Belongs>
qsizetype RunEnd(const QString& s, qsizetype from, Belongs belongs)
{
    qsizetype j = from;
    while (j < s.size() && belongs(s.at(j)))
        ++j;
    return j;
}

bool InWord(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// A quoted text from `i`, in either quote, a doubled quote standing for one:
// as the engine's literal in single quotes. An unclosed text runs to the end.
Token ReadQuoted(const QString& s, qsizetype& i)
{
    const QChar quote = s.at(i);
    const qsizetype n = s.size();
    QString body;
    qsizetype j = i + 1;
    while (j < n) {
        if (s.at(j) != quote) {
            body.append(s.at(j++));
            continue;
        }
        if (j + 1 < n && s.at(j + 1) == quote) {
            body.append(quote);
            j += 2;
            continue;
        }
        ++j;
        break;
    }
    i = j;
    body.replace(QLatin1String("'"), QLatin1String("''"));
    return {Kind::String, QLatin1Char('\'') + body + QLatin1Char('\'')};
}

// The kind of the token that starts at `i`, and where it ends (quoted text
// aside).
Kind ReadPlain(const QString& s, qsizetype i, qsizetype& end)
{
    const QChar c = s.at(i);
    end = i + 1;
    if (c.isSpace()) {
        end = RunEnd(s, i + 1, [](QChar x) { return x.isSpace(); });
        return Kind::Space;
    }
    if (c == QLatin1Char('[')) {
        end = RunEnd(s, i + 1, [](QChar x) { return x != QLatin1Char(']'); });
        end = std::min(end + 1, s.size());
        return Kind::Bracket;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
        end = RunEnd(s, i + 1, InWord);
        return Kind::Word;
    }
    if (c.isDigit()) {
        end = RunEnd(s, i + 1, [](QChar x) { return x.isDigit() || x == QLatin1Char('.'); });
        return Kind::Number;
    }
    return c == QLatin1Char('?') ? Kind::Param : Kind::Punct;
}

QList<Token> Tokenize(const QString& s)
{
    QList<Token> out;
    out.reserve(s.size() / 4 + 4);  // a token is some four characters on average
    qsizetype i = 0;
    while (i < s.size()) {
        if (s.at(i) == QLatin1Char('\'') || s.at(i) == QLatin1Char('"')) {
            out.append(ReadQuoted(s, i));
            continue;
        }
        qsizetype end = i;
        const Kind kind = ReadPlain(s, i, end);
        out.append({kind, s.mid(i, end - i)});
        i = end;
    }
    return out;
}

bool IsWord(const Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsPunct(const Token& t, char c) { return t.kind == Kind::Punct && t.text == QLatin1Char(c); }

// Index of the next token that is not white space, or -1.
qsizetype NextSolid(const QList<Token>& t, qsizetype from)
{
    for (qsizetype k = from; k < t.size(); ++k)
        if (t[k].kind != Kind::Space)
            return k;
    return -1;
}

qsizetype PrevSolid(const QList<Token>& t, qsizetype from)
{
    for (qsizetype k = from; k >= 0; --k)
        if (t[k].kind != Kind::Space)
            return k;
    return -1;
}

QString BareName(const Token& t)
{
    if (t.kind == Kind::Bracket)
        return t.text.mid(1, t.text.size() - 2);
    return t.text;
}

// The index of the outer statement's FROM, or -1.
qsizetype OuterFrom(const QList<Token>& t)
{
    int depth = 0;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (IsPunct(t[k], '('))
            ++depth;
        else if (IsPunct(t[k], ')'))
            --depth;
        else if (depth == 0 && IsWord(t[k], "FROM"))
            return k;
    }
    return -1;
}

// The one name other than `view` that qualifies a column ("Items" in
// "Items.ID"), in any letter case, or nothing when there are none or several.
std::optional<QString> SoleQualifier(const QList<Token>& t, const QString& view)
{
    QSet<QString> qualifiers;
    QString qualifier;
    for (qsizetype k = 0; k + 1 < t.size(); ++k) {
        if ((t[k].kind != Kind::Word && t[k].kind != Kind::Bracket) || !IsPunct(t[k + 1], '.'))
            continue;
        const QString q = BareName(t[k]);
        if (q.compare(view, Qt::CaseInsensitive) != 0) {
            qualifiers.insert(q.toCaseFolded());
            qualifier = q;
        }
    }
    if (qualifiers.size() != 1)
        return std::nullopt;
    return qualifier;
}

// A statement that reads a single saved query alone (FROM view, then WHERE,
// ORDER, GROUP, ';' or the end) and qualifies its columns with one table's
// name gets that name as the query's alias.
void AliasSingleView(QList<Token>& t, const std::function<bool(const QString&)>& isView)
{
    if (!isView)
        return;
    const qsizetype from = OuterFrom(t);
    if (from < 0)
        return;
    const qsizetype src = NextSolid(t, from + 1);
    if (src < 0 || (t[src].kind != Kind::Word && t[src].kind != Kind::Bracket))
        return;
    const QString view = BareName(t[src]);
    if (!isView(view))
        return;
    const qsizetype after = NextSolid(t, src + 1);
    if (after >= 0 && !(IsWord(t[after], "WHERE") || IsWord(t[after], "ORDER") || IsWord(t[after], "GROUP") ||
                        IsPunct(t[after], ';')))
        return;
    if (const auto qualifier = SoleQualifier(t, view))
        t.insert(src + 1, Token{Kind::Word, QStringLiteral(" AS [%1]").arg(*qualifier)});
}

// SELECT TOP n (or SELECT DISTINCT TOP n) from the token after SELECT: blanks
// out TOP and n and gives n, or nothing when there is no TOP n.
QString TakeTop(QList<Token>& t, qsizetype afterSelect)
{
    qsizetype topAt = afterSelect;
    if (IsWord(t[topAt], "DISTINCT"))
        topAt = NextSolid(t, topAt + 1);
    if (topAt < 0 || !IsWord(t[topAt], "TOP"))
        return {};
    const qsizetype num = NextSolid(t, topAt + 1);
    if (num < 0 || t[num].kind != Kind::Number)
        return {};
    QString limit = t[num].text;
    t[topAt] = Token{Kind::Space, QString()};
    t[num] = Token{Kind::Space, QString()};
    return limit;
}

// Rewrites the word at `k`: True and False (not as a qualified name or a
// qualifier), IsNull(, DELETE * FROM, and the outer statement's first
// SELECT TOP n, whose n goes to `limit`.
void RewriteWord(QList<Token>& t, qsizetype k, int depth, QString& limit)
{
    Token& tok = t[k];
    const qsizetype prev = PrevSolid(t, k - 1);
    const bool qualified = prev >= 0 && IsPunct(t[prev], '.');
    const qsizetype next = NextSolid(t, k + 1);
    const auto nextIs = [&](char c) { return next >= 0 && IsPunct(t[next], c); };
    if (!qualified && (IsWord(tok, "TRUE") || IsWord(tok, "FALSE")) && !nextIs('.')) {
        tok = Token{Kind::Number, IsWord(tok, "TRUE") ? QStringLiteral("-1") : QStringLiteral("0")};
    } else if (!qualified && IsWord(tok, "ISNULL") && nextIs('(')) {
        tok.text = QStringLiteral("jet_isnull");
    } else if (IsWord(tok, "DELETE") && nextIs('*')) {
        const qsizetype after = NextSolid(t, next + 1);
        if (after >= 0 && IsWord(t[after], "FROM"))
            t[next] = Token{Kind::Space, QString()};
    } else if (depth == 0 && limit.isEmpty() && IsWord(tok, "SELECT") && next >= 0) {
        limit = TakeTop(t, next);
    }
}

// Rewrites the tokens outside quoted text and brackets; gives the n of a
// SELECT TOP n, or nothing.
QString RewriteTokens(QList<Token>& t)
{
    QString limit;
    int depth = 0;
    for (qsizetype k = 0; k < t.size(); ++k) {
        Token& tok = t[k];
        if (IsPunct(tok, '('))
            ++depth;
        else if (IsPunct(tok, ')'))
            --depth;
        else if (tok.kind == Kind::Word)
            RewriteWord(t, k, depth, limit);
        else if (IsPunct(tok, '&'))
            tok.text = QStringLiteral("||");
    }
    return limit;
}

// The statement with LIMIT n at its end, before a closing semicolon.
QString WithLimit(const QString& statement, const QString& limit)
{
    if (limit.isEmpty())
        return statement;
    QString trimmed = statement.trimmed();
    const bool semicolon = trimmed.endsWith(QLatin1Char(';'));
    if (semicolon)
        trimmed.chop(1);
    return trimmed + QStringLiteral(" LIMIT ") + limit + (semicolon ? QStringLiteral(";") : QString());
}

}  // namespace

QString TranslateJet(const QString& sql, const std::function<bool(const QString&)>& isView)
{
    QList<Token> t = Tokenize(sql);
    const QString limit = RewriteTokens(t);
    AliasSingleView(t, isView);
    QString out;
    for (const Token& tok : t)
        out += tok.text;
    return WithLimit(out, limit);
}

}  // namespace platform::db
