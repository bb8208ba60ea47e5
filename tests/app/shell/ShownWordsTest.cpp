// Every text the program can put before the collector (the sources' string
// literals, the page templates and style sheets, the help pages, the desktop
// entries) names the program Railkeep and its things items: the words of the
// catalogue's old maker are not among them. A word counts as shown where it
// stands alone in a text, between spaces or punctuation; the same letters
// inside a name of the code (a table such as tblPennets, a column such as
// PennetID, a routine, the templates' title marker) are no words and stay.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Found {
    QString file;
    int line = 0;
    QString text;
};

// The string literals of C++ source, each with the line it starts on;
// comments and character literals are passed over, raw strings read whole.
std::vector<std::pair<int, QString>> Literals(const QString& source)
{
    std::vector<std::pair<int, QString>> literals;
    const qsizetype n = source.size();
    int line = 1;
    const auto at = [&](qsizetype i) { return i < n ? source.at(i) : QChar(); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            while (i < n && source.at(i) != QLatin1Char('\n'))
                ++i;
            --i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += static_cast<int>(source.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop - 1;
        } else if (c == QLatin1Char('R') && at(i + 1) == QLatin1Char('"') &&
                   (i == 0 || !(source.at(i - 1).isLetterOrNumber() || source.at(i - 1) == QLatin1Char('_')))) {
            const qsizetype open = source.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = source.indexOf(close, open);
            const QString text = source.mid(open + 1, (end < 0 ? n : end) - open - 1);
            literals.emplace_back(line, text);
            line += static_cast<int>(text.count(QLatin1Char('\n')));
            i = end < 0 ? n : end + close.size() - 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString text;
            qsizetype j = i + 1;
            for (; j < n && source.at(j) != c && source.at(j) != QLatin1Char('\n'); ++j) {
                if (source.at(j) == QLatin1Char('\\'))
                    ++j;
                if (j < n)
                    text += source.at(j);
            }
            if (c == QLatin1Char('"'))
                literals.emplace_back(line, text);
            i = j;
        }
    }
    return literals;
}

bool IsSource(const QString& path)
{
    return path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h"));
}

// A file the program shows or serves as it is: text, not a picture.
bool IsShownFile(const QString& path, const QByteArray& bytes)
{
    static const QStringList pictures = {QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".jpg"),
                                         QStringLiteral(".png"), QStringLiteral(".ico")};
    for (const QString& ending : pictures)
        if (path.endsWith(ending, Qt::CaseInsensitive))
            return false;
    return !bytes.contains('\0');
}

// The lines of every shown text under the folders that hold a foreign word.
std::vector<Found> ForeignWords(const QString& root, const QStringList& folders)
{
    static const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])(pennets?|quillborne)(?![A-Za-z0-9_])"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::vector<Found> found;
    for (const QString& folder : folders) {
        QDirIterator it(QDir(root).filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << path.toStdString();
                continue;
            }
            const QByteArray bytes = file.readAll();
            const QString relative = QDir(root).relativeFilePath(path);
            if (IsSource(path)) {
                for (const auto& [line, text] : Literals(QString::fromUtf8(bytes)))
                    if (word.match(text).hasMatch())
                        found.push_back({relative, line, text});
            } else if (IsShownFile(path, bytes)) {
                const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
                for (int i = 0; i < lines.size(); ++i)
                    if (word.match(lines.at(i)).hasMatch())
                        found.push_back({relative, i + 1, lines.at(i).trimmed()});
            }
        }
    }
    return found;
}

std::string Listed(const std::vector<Found>& found)
{
    std::string text;
    for (const Found& f : found)
        text += "\n  " + f.file.toStdString() + ":" + std::to_string(f.line) + ": " + f.text.toStdString();
    return text;
}

const QString kRoot = QStringLiteral(RAILKEEP_SOURCE_DIR);

}  // namespace

// The program's sources (every library a window or a report comes from) and
// its data folder: templates, style sheets, help pages, desktop entries.
TEST(ShownWordsTest, NoTextTheCollectorSeesUsesTheOldMakersWords)
{
    const QStringList folders = {QStringLiteral("app"),     QStringLiteral("lister"), QStringLiteral("platform"),
                                 QStringLiteral("reports"), QStringLiteral("web"),    QStringLiteral("backup"),
                                 QStringLiteral("common"),  QStringLiteral("tools"),  QStringLiteral("data")};
    for (const QString& folder : folders)
        ASSERT_TRUE(QDir(kRoot).exists(folder)) << folder.toStdString();
    const std::vector<Found> found = ForeignWords(kRoot, folders);
    EXPECT_TRUE(found.empty()) << "texts that show a word of the old maker:" << Listed(found);
}

// The reading itself: a shown word is found in a literal, a raw string and a
// template line, and the same letters in names, comments and character
// literals are not.
TEST(ShownWordsTest, ItTellsAShownWordFromANameOfTheCode)
{
    struct Case {
        const char* source;
        bool shown;
    };
    const Case cases[] = {
        {"Box(QStringLiteral(\"There are no pennets to remove.\"));", true},
        {"title = QStringLiteral(\"Quillborne Pennets Professional\");", true},
        {"const char* k = R\"(<p>Your Pennet</p>)\";", true},
        {"q = \"SELECT PennetID FROM tblPennets\";", false},
        {"ReportError(QStringLiteral(\"frmNewPennet\"), QStringLiteral(\"SearchPennets\"), e);", false},
        {"const QString kTitle = QStringLiteral(\"QUILLBORNEPENNETSPRO\");", false},
        {"// the pennets of the old design\nint x = 0; /* a pennet */", false},
        {"char q = '\"'; const char* s = \"f_pennetsaledetails\";", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("src")));
        QFile file(dir.filePath(QStringLiteral("src/Sample.cpp")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.source);
        file.close();
        EXPECT_EQ(!ForeignWords(dir.path(), {QStringLiteral("src")}).empty(), c.shown);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    QFile page(dir.filePath(QStringLiteral("data/page.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<title>QUILLBORNEPENNETSPRO</title>\n<td id=f_pennetsaledetails>Sold</td>\n");
    page.close();
    EXPECT_TRUE(ForeignWords(dir.path(), {QStringLiteral("data")}).empty());
    ASSERT_TRUE(page.open(QIODevice::Append));
    page.write("<p>Add a new pennet</p>\n");
    page.close();
    EXPECT_EQ(ForeignWords(dir.path(), {QStringLiteral("data")}).size(), 1U);
}
