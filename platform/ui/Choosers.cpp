#include "platform/ui/Choosers.h"

#include <QColorDialog>
#include <QFileDialog>

namespace platform::ui {

namespace {

class DialogChooser : public Chooser {
public:
    QString ChooseFile(const FileChoice& choice) override
    {
        if (choice.mode == FileChoice::Mode::Save)
            return QFileDialog::getSaveFileName(nullptr, choice.title, choice.initialPath, choice.filter);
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

Chooser& CurrentChooser()
{
    static DialogChooser real;
    return Override() ? *Override() : real;
}

void SetChooser(Chooser* chooser) { Override() = chooser; }

}  // namespace platform::ui
