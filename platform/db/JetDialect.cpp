#include "platform/db/JetDialect.h"

#include <QList>
#include <QSet>

namespace platform::db {

namespace {

enum class Kind { Word, Bracket, String, Number, Punct, Space, Param };

struct Token {
    Kind kind;
    QString text;
};

QList<Token> Tokenize(const QString& s)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        qsizetype j = i + 1;
        if (c.isSpace()) {
            while (j < n && s.at(j).isSpace())
                ++j;
            out.append({Kind::Space, s.mid(i, j - i)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString body;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        body.append(c);
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                body.append(s.at(j++));
            }
            QString quoted = body;
            quoted.replace(QLatin1String("'"), QLatin1String("''"));
            out.append({Kind::String, QLatin1Char('\'') + quoted + QLatin1Char('\'')});
        } else if (c == QLatin1Char('[')) {
            while (j < n && s.at(j) != QLatin1Char(']'))
                ++j;
            if (j < n)
                ++j;
            out.append({Kind::Bracket, s.mid(i, j - i)});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') || s.at(j) == QLatin1Char('$')))
                ++j;
            out.append({Kind::Word, s.mid(i, j - i)});
        } else if (c.isDigit()) {
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            out.append({Kind::Number, s.mid(i, j - i)});
        } else if (c == QLatin1Char('?')) {
            out.append({Kind::Param, QStringLiteral("?")});
        } else {
            out.append({Kind::Punct, QString(c)});
        }
        i = j;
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

void AliasSingleView(QList<Token>& t, const std::function<bool(const QString&)>& isView)
{
    if (!isView)
        return;
    // Find FROM at depth 0.
    int depth = 0;
    qsizetype from = -1;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (IsPunct(t[k], '('))
            ++depth;
        else if (IsPunct(t[k], ')'))
            --depth;
        else if (depth == 0 && IsWord(t[k], "FROM")) {
            from = k;
            break;
        }
    }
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
    // Qualifiers used in the statement.
    QSet<QString> qualifiers;
    QString qualifier;
    for (qsizetype k = 0; k + 1 < t.size(); ++k) {
        if ((t[k].kind == Kind::Word || t[k].kind == Kind::Bracket) && IsPunct(t[k + 1], '.')) {
            const QString q = BareName(t[k]);
            if (q.compare(view, Qt::CaseInsensitive) != 0) {
                qualifiers.insert(q.toCaseFolded());
                qualifier = q;
            }
        }
    }
    if (qualifiers.size() != 1)
        return;
    t.insert(src + 1, Token{Kind::Word, QStringLiteral(" AS [%1]").arg(qualifier)});
}

}  // namespace

QString TranslateJet(const QString& sql, const std::function<bool(const QString&)>& isView)
{
    QList<Token> t = Tokenize(sql);

    QString limit;
    int depth = 0;
    for (qsizetype k = 0; k < t.size(); ++k) {
        Token& tok = t[k];
        if (IsPunct(tok, '(')) {
            ++depth;
            continue;
        }
        if (IsPunct(tok, ')')) {
            --depth;
            continue;
        }
        if (tok.kind == Kind::Word) {
            const qsizetype prev = PrevSolid(t, k - 1);
            const bool qualified = prev >= 0 && IsPunct(t[prev], '.');
            const qsizetype next = NextSolid(t, k + 1);
            if (!qualified && (IsWord(tok, "TRUE") || IsWord(tok, "FALSE")) && !(next >= 0 && IsPunct(t[next], '.'))) {
                tok = Token{Kind::Number, IsWord(tok, "TRUE") ? QStringLiteral("-1") : QStringLiteral("0")};
            } else if (!qualified && IsWord(tok, "ISNULL") && next >= 0 && IsPunct(t[next], '(')) {
                tok.text = QStringLiteral("jet_isnull");
            } else if (IsWord(tok, "DELETE") && next >= 0 && IsPunct(t[next], '*')) {
                const qsizetype after = NextSolid(t, next + 1);
                if (after >= 0 && IsWord(t[after], "FROM"))
                    t[next] = Token{Kind::Space, QString()};
            } else if (depth == 0 && limit.isEmpty() && IsWord(tok, "SELECT") && next >= 0) {
                qsizetype topAt = next;
                if (IsWord(t[topAt], "DISTINCT"))
                    topAt = NextSolid(t, topAt + 1);
                if (topAt >= 0 && IsWord(t[topAt], "TOP")) {
                    const qsizetype num = NextSolid(t, topAt + 1);
                    if (num >= 0 && t[num].kind == Kind::Number) {
                        limit = t[num].text;
                        t[topAt] = Token{Kind::Space, QString()};
                        t[num] = Token{Kind::Space, QString()};
                    }
                }
            }
        } else if (IsPunct(tok, '&')) {
            tok.text = QStringLiteral("||");
        }
    }

    AliasSingleView(t, isView);

    QString out;
    for (const Token& tok : t)
        out += tok.text;
    if (!limit.isEmpty()) {
        QString trimmed = out.trimmed();
        bool semicolon = trimmed.endsWith(QLatin1Char(';'));
        if (semicolon)
            trimmed.chop(1);
        out = trimmed + QStringLiteral(" LIMIT ") + limit + (semicolon ? QStringLiteral(";") : QString());
    }
    return out;
}

}  // namespace platform::db
