#pragma once

#include "platform/ui/Prompt.h"

#include <QList>

namespace testsupport {

// Stands in for every message box while it lives: each box must be the next
// one expected (title and text compared exactly, or the text only by its
// beginning when `textPrefix` is set) and gets the scripted answer. Any other
// box, or an expected box that never came, fails the test.
class ScriptedPrompter : public platform::ui::Prompter {
public:
    struct Expected {
        QString title;
        QString text;
        QString answer;
        bool textPrefix = false;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    ScriptedPrompter& Expect(const QString& title, const QString& text, const QString& answer = QStringLiteral("OK"));
    ScriptedPrompter& ExpectPrefix(const QString& title, const QString& textStart, const QString& answer = QStringLiteral("OK"));

    QString Ask(const platform::ui::PromptRequest& request) override;

    const QList<platform::ui::PromptRequest>& Shown() const { return m_shown; }
    bool AllShown() const { return m_expected.isEmpty(); }

private:
    QList<Expected> m_expected;
    QList<platform::ui::PromptRequest> m_shown;
};

}  // namespace testsupport
