/*
 * Asks the user a question through a replaceable prompter and returns the caption of the answer.
 * ShowSystemBox packs its arguments into a request for the prompter in force. The built-in one
 * hands coloured and input requests to the installed presenter, if there is one, and otherwise
 * builds a QMessageBox and runs it through RunModal, so a replaced modal runner governs these
 * boxes too.
 */
#include "platform/ui/Prompt.h"

#include "platform/core/ComError.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {

namespace {

BoxPresenter& Presenter()
{
    static BoxPresenter presenter;
    return presenter;
}

class SystemPrompter : public Prompter {
public:
    QString Ask(const PromptRequest& request) override
    {
        if (request.kind != PromptKind::System && Presenter())
            return Presenter()(request);
        // Reached only without a presenter: a message box has no field to type in, so an input
        // request fails instead of falling back as a coloured one does.
        if (request.kind == PromptKind::Input)
            throw ComError(429, QStringLiteral("Prompt"), QStringLiteral("ActiveX component can't create object"));
        QMessageBox box;
        box.setWindowTitle(request.title);
        box.setTextFormat(Qt::PlainText);  // the text may quote the collector's own words
        box.setText(request.text);
        switch (request.icon) {
        case PromptIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case PromptIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case PromptIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case PromptIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case PromptIcon::None:
            break;
        }
        QList<QPair<QAbstractButton*, QString>> buttons;
        for (const QString& caption : request.buttons) {
            // Captions are compared exactly; one that is not listed here, such as "OK", keeps the
            // accept role.
            QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
            if (caption == QLatin1String("No"))
                role = QMessageBox::NoRole;
            else if (caption == QLatin1String("Yes"))
                role = QMessageBox::YesRole;
            else if (caption == QLatin1String("Cancel"))
                role = QMessageBox::RejectRole;
            buttons.append({box.addButton(caption, role), caption});
        }
        // Guarantees at least one entry, which the last() below relies on.
        if (buttons.isEmpty())
            buttons.append({box.addButton(QMessageBox::Ok), QStringLiteral("OK")});
        RunModal(box);
        for (const auto& b : buttons)
            if (box.clickedButton() == b.first)
                return b.second;
        // No listed button was clicked, so the answer is "Cancel" if it was offered, else the last
        // caption: "No" for Yes and No.
        return request.buttons.contains(QStringLiteral("Cancel")) ? QStringLiteral("Cancel") : buttons.last().second;
    }
};

Prompter*& Override()
{
    static Prompter* prompter = nullptr;
    return prompter;
}

}  // namespace

Prompter& CurrentPrompter()
{
    static SystemPrompter system;
    return Override() ? *Override() : system;
}

void SetPrompter(Prompter* prompter) { Override() = prompter; }

void SetColouredBoxPresenter(BoxPresenter presenter) { Presenter() = std::move(presenter); }

QString ShowSystemBox(PromptIcon icon, const QString& title, const QString& text, const QStringList& buttons)
{
    PromptRequest r;
    r.kind = PromptKind::System;
    r.icon = icon;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    return CurrentPrompter().Ask(r);
}

}  // namespace platform::ui
