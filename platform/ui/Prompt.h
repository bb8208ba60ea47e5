#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform::ui {

// Every message box of the system, coloured or plain, goes through one prompt
// seam, so that tests can state the boxes they expect and answer them.
enum class PromptIcon { None, Critical, Question, Exclamation, Information };

enum class PromptKind {
    System,  // a plain system message box
    Generic,  // the coloured message box of the utilities library
    Input,  // the coloured one-line input box of the utilities library
};

struct PromptRequest {
    PromptKind kind = PromptKind::System;
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::None;
    QStringList buttons;  // captions in order: "OK", "Yes", "No", "Cancel"
    QString colour;  // colour text of a coloured box (six hex digits, BBGGRR)
    // Input boxes only; the answer is the text entered, or "<<CANCELLED>>".
    QString defaultValue;
    bool passwordChar = false;
    int maxLength = 0;  // 0: no limit
    bool okIsDefault = false;  // Enter in the text box presses OK
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the box and returns the caption of the pressed button.
    virtual QString Ask(const PromptRequest& request) = 0;
};

// The prompter in force; a real one showing system boxes unless replaced.
Prompter& CurrentPrompter();
// Replaces the prompter; nullptr restores the real one. The caller keeps ownership.
void SetPrompter(Prompter* prompter);

// The window that shows coloured and input boxes for the real prompter; the
// utilities library installs it when it is loaded. Without one, a coloured
// box shows as a plain system box.
using BoxPresenter = std::function<QString(const PromptRequest&)>;
void SetColouredBoxPresenter(BoxPresenter presenter);

// A plain system box, e.g. ShowSystemBox(PromptIcon::Critical, "Database Error", text).
QString ShowSystemBox(PromptIcon icon, const QString& title, const QString& text,
                      const QStringList& buttons = {QStringLiteral("OK")});

}  // namespace platform::ui
