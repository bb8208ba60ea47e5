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
        return QFileDialog::getOpenFileName(nullptr, choice.title, choice.initialPath, choice.filter);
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
