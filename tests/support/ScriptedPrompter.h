#pragma once

#include "platform/ui/Choosers.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompt.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace testsupport {

// Stands in for every message box while it lives: each box must be the next
// one expected (title and text compared exactly, or the text only by its
// beginning when `textPrefix` is set) and gets the scripted answer. Any other
// box, or an expected box that never came, fails the test. A message box's
// answer must be one of the buttons it offers.
class ScriptedPrompter : public platform::ui::Prompter {
public:
    struct Expected {
        QString title;
        QString text;
        QString answer;
        bool textPrefix = false;
        // Checked when set: the kind of box, its colour text, its buttons.
        std::optional<platform::ui::PromptKind> kind = std::nullopt;
        std::optional<QString> colour = std::nullopt;
        std::optional<QStringList> buttons = std::nullopt;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    ScriptedPrompter& Expect(const QString& title, const QString& text, const QString& answer = QStringLiteral("OK"));
    ScriptedPrompter& ExpectPrefix(const QString& title, const QString& textStart,
                                   const QString& answer = QStringLiteral("OK"));
    // The utilities library's coloured message box, with its colour text (BBGGRR).
    ScriptedPrompter& ExpectColoured(const QString& title, const QString& text, const QString& colour,
                                     const QString& answer = QStringLiteral("OK"));
    // The utilities library's input box; `answer` is the text entered, or "<<CANCELLED>>".
    ScriptedPrompter& ExpectInput(const QString& title, const QString& text, const QString& answer);
    // Also checks the buttons of the box expected last, e.g. {"Yes", "No", "Cancel"}.
    ScriptedPrompter& WithButtons(const QStringList& buttons);

    QString Ask(const platform::ui::PromptRequest& request) override;

    const QList<platform::ui::PromptRequest>& Shown() const { return m_shown; }
    bool AllShown() const { return m_expected.isEmpty(); }

private:
    QList<Expected> m_expected;
    QList<platform::ui::PromptRequest> m_shown;
};

// Stands in for the modal runner while it lives: each modal window must be the
// next one expected (by object name, any window when the name is empty). The
// window is shown and activated, the step acts on it (clicks, types), and the
// window must then be hidden; one left open fails the test and is hidden.
class ScriptedModalRunner : public platform::ui::ModalRunner {
public:
    using Step = std::function<void(QDialog&)>;

    ScriptedModalRunner();
    ~ScriptedModalRunner() override;

    ScriptedModalRunner& Expect(const QString& objectName, Step step);
    int Run(QDialog& dialog) override;

    int Shown() const { return m_shown; }

private:
    struct Expected {
        QString objectName;
        Step step;
    };
    QList<Expected> m_expected;
    int m_shown = 0;
};

// Stands in for the file and colour choosers while it lives; answers are
// taken in order, and a chooser that was not expected fails the test.
class ScriptedChooser : public platform::ui::Chooser {
public:
    ScriptedChooser();
    ~ScriptedChooser() override;

    // The empty text answers Cancel.
    ScriptedChooser& ExpectFile(const QString& path);
    // Nothing answers Cancel.
    ScriptedChooser& ExpectColour(std::optional<QColor> colour);

    QString ChooseFile(const platform::ui::FileChoice& choice) override;
    std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) override;

    const QList<platform::ui::FileChoice>& FileChoices() const { return m_fileChoices; }

private:
    QList<QString> m_files;
    QList<std::optional<QColor>> m_colours;
    QList<platform::ui::FileChoice> m_fileChoices;
};

}  // namespace testsupport
