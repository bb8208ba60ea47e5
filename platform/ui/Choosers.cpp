#include "platform/ui/Choosers.h"

#include "platform/core/PassedOver.h"
#include "platform/sys/RegistryStore.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform::ui {

namespace {

namespace reg = platform::sys::reg;

// Where the folders last chosen in are kept, one value for each kind.
const QString kFoldersKey = QStringLiteral("Software\\Railkeep\\File Choosers");

QString KindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Pictures:
        return QStringLiteral("Pictures");
    case FileKind::Clips:
        return QStringLiteral("Clips");
    case FileKind::Documents:
        return QStringLiteral("Documents");
    case FileKind::Reports:
        return QStringLiteral("Reports");
    case FileKind::Backups:
        return QStringLiteral("Backups");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("Other");
}

QString RememberedFolder(FileKind kind)
{
    platform::sys::RegistryStore& store = platform::sys::CurrentRegistryStore();
    platform::sys::RegHandle key = 0;
    // Nothing remembered yet leaves the key missing: the kind's own folder serves.
    if (store.OpenKey(reg::HKEY_CURRENT_USER, kFoldersKey, reg::KeyQueryValue, &key) != reg::Success)
        return QString();
    quint32 type = reg::RegNone;
    QByteArray data;
    QString folder;
    if (store.QueryValue(key, KindName(kind), &type, &data) == reg::Success && type == reg::RegSz)
        folder = platform::sys::RegistryStore::StringFromData(data);
    store.CloseKey(key);
    return folder;
}

// The collector's own folder for the kind, or the empty text for none.
QString OwnFolder(FileKind kind)
{
    switch (kind) {
    case FileKind::Pictures:
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case FileKind::Documents:
    case FileKind::Reports:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case FileKind::Clips:
    case FileKind::Backups:
    case FileKind::Other:
        break;
    }
    return QString();
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir(); }

QString Chosen(const FileChoice& choice, const QString& path)
{
    if (!path.isEmpty())
        RememberFolder(choice.kind, path);
    return path;
}

QFileDialog::Options SaveOptions(const FileChoice& choice)
{
    return choice.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
}

class DialogChooser : public Chooser {
public:
    QString ChooseFile(const FileChoice& choice) override
    {
        if (choice.mode == FileChoice::Mode::Folder)
            return QFileDialog::getExistingDirectory(nullptr, choice.title, choice.initialPath);
        const QString start = StartPath(choice);
        if (choice.mode == FileChoice::Mode::Save)
            return Chosen(choice, QFileDialog::getSaveFileName(nullptr, choice.title, start, choice.filter, nullptr,
                                                               SaveOptions(choice)));
        if (!choice.ignoreCase)
            return Chosen(choice, QFileDialog::getOpenFileName(nullptr, choice.title, start, choice.filter));
        // Qt's own dialog, whose name filters are case-blind unless asked
        // otherwise; a desktop's dialog may compare letter case. It opens in
        // the start path's folder with the start path's name in its name box.
        QFileDialog dialog(nullptr, choice.title, start, choice.filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return Chosen(choice, dialog.selectedFiles().constFirst());
    }

    ChosenFile ChooseFileAndFilter(const FileChoice& choice) override
    {
        if (choice.mode != FileChoice::Mode::Save)
            return Chooser::ChooseFileAndFilter(choice);
        // The dialog opens on the asked entry and reports the one in force.
        const QStringList entries = FilterEntries(choice.filter);
        QString selected = entries.value(choice.filterIndex - 1);
        ChosenFile chosen;
        chosen.path = Chosen(choice, QFileDialog::getSaveFileName(nullptr, choice.title, StartPath(choice),
                                                                  choice.filter, &selected, SaveOptions(choice)));
        if (chosen.path.isEmpty())
            return chosen;
        chosen.filterIndex = FilterIndexMatching(choice.filter, chosen.path);
        if (chosen.filterIndex == 0)
            chosen.filterIndex = static_cast<int>(entries.indexOf(selected)) + 1;
        return chosen;
    }

    std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) override
    {
        const QColor c = QColorDialog::getColor(initial, nullptr, title);
        if (!c.isValid())
            return std::nullopt;
        return c;
    }
};

Chooser*& Override()
{
    static Chooser* chooser = nullptr;
    return chooser;
}

QString WithPatterns(const QString& patterns, const QStringList& extras)
{
    QStringList all = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& extra : extras)
        if (!all.contains(extra, Qt::CaseInsensitive))
            all << extra;
    return all.join(QLatin1Char(';'));
}

}  // namespace

QString WithPicturePatterns(const QString& patterns)
{
    // PNG and JPEG first, as every build reads them; then what the image
    // plugins installed read (WebP, TIFF, ...), each under its own endings.
    QStringList extras = {QStringLiteral("*.png"), QStringLiteral("*.jpeg")};
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        // Formats that are only a variant of another's name, or no picture file a collector keeps.
        if (format == "svgz" || format == "pdf")
            continue;
        extras << pattern;
    }
    // The photographs phones take, which the photo reader reads through libheif.
    extras << QStringLiteral("*.heic") << QStringLiteral("*.heif") << QStringLiteral("*.avif");
    return WithPatterns(patterns, extras);
}

QString WithClipPatterns(const QString& patterns)
{
    static const QStringList extras = {
        QStringLiteral("*.mp4"),  QStringLiteral("*.m4v"),  QStringLiteral("*.mkv"),  QStringLiteral("*.webm"),
        QStringLiteral("*.ogv"),  QStringLiteral("*.mpg"),  QStringLiteral("*.mpeg"), QStringLiteral("*.wmv"),
        QStringLiteral("*.3gp"),  QStringLiteral("*.mp3"),  QStringLiteral("*.ogg"),  QStringLiteral("*.oga"),
        QStringLiteral("*.opus"), QStringLiteral("*.flac"), QStringLiteral("*.m4a"),  QStringLiteral("*.aac"),
        QStringLiteral("*.wma"),  QStringLiteral("*.aiff"), QStringLiteral("*.mid")};
    return WithPatterns(patterns, extras);
}

QString StartFolder(FileKind kind)
{
    const QString remembered = RememberedFolder(kind);
    if (IsFolder(remembered))
        return QDir::cleanPath(remembered);
    const QString own = OwnFolder(kind);
    if (IsFolder(own))
        return QDir::cleanPath(own);
    return QDir::homePath();
}

void RememberFolder(FileKind kind, const QString& chosenFile)
{
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (!IsFolder(folder))
        return;
    platform::sys::RegistryStore& store = platform::sys::CurrentRegistryStore();
    platform::sys::RegHandle key = 0;
    quint32 disposition = 0;
    long rc = store.CreateKey(reg::HKEY_CURRENT_USER, kFoldersKey, reg::KeySetValue, &key, &disposition);
    if (rc == reg::Success) {
        rc = store.SetValue(key, KindName(kind), reg::RegSz, platform::sys::RegistryStore::StringData(folder));
        store.CloseKey(key);
    }
    // The file is chosen all the same; the next chooser starts in the kind's own folder.
    if (rc != reg::Success)
        PassedOver("Choosers::RememberFolder",
                   QStringLiteral("the folder %1 was not kept (registry result %2)").arg(folder, QString::number(rc)));
}

QString StartPath(const FileChoice& choice)
{
    // A name that is a pattern ("*.rkb", "*.jpg;*.png") is the filter's to
    // show: the dialogs here would show it in the name box, as a name to type
    // over. The dialog opens in the folder with the name box empty.
    const QString name = QFileInfo(choice.initialPath).fileName();
    const bool pattern = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    if (!choice.initialPath.isEmpty() && QDir::isAbsolutePath(choice.initialPath))
        return pattern ? QFileInfo(choice.initialPath).path() : choice.initialPath;
    const QString folder = StartFolder(choice.kind);
    if (choice.initialPath.isEmpty() || pattern)
        return folder;
    return QDir(folder).filePath(choice.initialPath);
}

QStringList FilterEntries(const QString& filter) { return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts); }

QStringList FilterPatterns(const QString& entry)
{
    const int open = static_cast<int>(entry.lastIndexOf(QLatin1Char('(')));
    const int close = static_cast<int>(entry.lastIndexOf(QLatin1Char(')')));
    if (open < 0 || close < open)
        return {};
    return entry.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int FilterIndexMatching(const QString& filter, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QStringList entries = FilterEntries(filter);
    for (int i = 0; i < entries.size(); ++i) {
        for (const QString& pattern : FilterPatterns(entries[i])) {
            // "*" and "*.*" say nothing about the kind of file.
            if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
                continue;
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch())
                return i + 1;
        }
    }
    return 0;
}

ChosenFile Chooser::ChooseFileAndFilter(const FileChoice& choice)
{
    ChosenFile chosen;
    chosen.path = ChooseFile(choice);
    if (chosen.path.isEmpty())
        return chosen;
    chosen.filterIndex = FilterIndexMatching(choice.filter, chosen.path);
    if (chosen.filterIndex == 0)
        chosen.filterIndex = choice.filterIndex;
    return chosen;
}

Chooser& CurrentChooser()
{
    static DialogChooser real;
    return Override() ? *Override() : real;
}

void SetChooser(Chooser* chooser) { Override() = chooser; }

}  // namespace platform::ui
