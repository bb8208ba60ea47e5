#include "platform/ui/Choosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform::ui {

namespace {

QFileDialog::Options SaveOptions(const FileChoice& choice)
{
    return choice.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
}

class DialogChooser : public Chooser {
public:
    QString ChooseFile(const FileChoice& choice) override
    {
        if (choice.mode == FileChoice::Mode::Save)
            return QFileDialog::getSaveFileName(nullptr, choice.title, choice.initialPath, choice.filter, nullptr,
                                                SaveOptions(choice));
        if (!choice.ignoreCase)
            return QFileDialog::getOpenFileName(nullptr, choice.title, choice.initialPath, choice.filter);
        // Qt's own dialog, whose name filters are case-blind unless asked
        // otherwise; a desktop's dialog may compare letter case.
        QFileDialog dialog(nullptr, choice.title, QString(), choice.filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (!choice.initialPath.isEmpty())
            dialog.selectFile(choice.initialPath);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    ChosenFile ChooseFileAndFilter(const FileChoice& choice) override
    {
        if (choice.mode != FileChoice::Mode::Save)
            return Chooser::ChooseFileAndFilter(choice);
        // The dialog opens on the asked entry and reports the one in force.
        const QStringList entries = FilterEntries(choice.filter);
        QString selected = entries.value(choice.filterIndex - 1);
        ChosenFile chosen;
        chosen.path = QFileDialog::getSaveFileName(nullptr, choice.title, choice.initialPath, choice.filter, &selected,
                                                   SaveOptions(choice));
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

}  // namespace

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
