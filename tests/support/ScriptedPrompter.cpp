#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedPrompter::ScriptedPrompter() { platform::ui::SetPrompter(this); }

ScriptedPrompter::~ScriptedPrompter()
{
    platform::ui::SetPrompter(nullptr);
    for (const auto& e : m_expected)
        ADD_FAILURE() << "Expected box never shown: [" << e.title.toStdString() << "] " << e.text.toStdString();
}

ScriptedPrompter& ScriptedPrompter::Expect(const QString& title, const QString& text, const QString& answer)
{
    m_expected.append({title, text, answer, false});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectPrefix(const QString& title, const QString& textStart, const QString& answer)
{
    m_expected.append({title, textStart, answer, true});
    return *this;
}

QString ScriptedPrompter::Ask(const platform::ui::PromptRequest& request)
{
    m_shown.append(request);
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "Unexpected box: [" << request.title.toStdString() << "] " << request.text.toStdString();
        return request.buttons.contains(QStringLiteral("Cancel")) ? QStringLiteral("Cancel")
                                                                   : request.buttons.value(0, QStringLiteral("OK"));
    }
    const Expected e = m_expected.takeFirst();
    EXPECT_EQ(request.title.toStdString(), e.title.toStdString());
    if (e.textPrefix)
        EXPECT_TRUE(request.text.startsWith(e.text)) << "box text: " << request.text.toStdString();
    else
        EXPECT_EQ(request.text.toStdString(), e.text.toStdString());
    return e.answer;
}

}  // namespace testsupport
