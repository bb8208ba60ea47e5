#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

using platform::ui::PromptKind;

namespace testsupport {

namespace {
const char* KindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::System:
        return "system box";
    case PromptKind::Generic:
        return "coloured box";
    case PromptKind::Input:
        return "input box";
    }
    // Reached only by a value outside the three cases, so a failure message still has something to
    // print.
    return "?";
}
}  // namespace

ScriptedPrompter::ScriptedPrompter() { platform::ui::SetPrompter(this); }

ScriptedPrompter::~ScriptedPrompter()
{
    // Uninstalled before the leftovers are reported, so the pointer set by the constructor does
    // not outlive the object.
    platform::ui::SetPrompter(nullptr);
    for (const auto& e : m_expected)
        ADD_FAILURE() << "Expected box never shown: [" << e.title.toStdString() << "] " << e.text.toStdString();
}

ScriptedPrompter& ScriptedPrompter::Expect(const QString& title, const QString& text, const QString& answer)
{
    // The kind, colour and buttons stay unset, so Ask() does not check them and a box of any kind
    // can match.
    m_expected.append({title, text, answer, false});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectPrefix(const QString& title, const QString& textStart, const QString& answer)
{
    m_expected.append({title, textStart, answer, true});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectColoured(const QString& title, const QString& text, const QString& colour,
                                                   const QString& answer)
{
    // The values are matched to the fields of Expected by position, so reordering those fields
    // changes what is checked here.
    m_expected.append({title, text, answer, false, PromptKind::Generic, colour});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectInput(const QString& title, const QString& text, const QString& answer)
{
    m_expected.append({title, text, answer, false, PromptKind::Input});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::WithButtons(const QStringList& buttons)
{
    // last() must not be called on an empty list, so a misplaced call fails the test and changes
    // nothing.
    if (m_expected.isEmpty())
        ADD_FAILURE() << "WithButtons before any expected box";
    else
        m_expected.last().buttons = buttons;
    return *this;
}

QString ScriptedPrompter::Ask(const platform::ui::PromptRequest& request)
{
    // Recorded before any check, so Shown() also holds the boxes nobody expected.
    m_shown.append(request);
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "Unexpected " << KindName(request.kind) << ": [" << request.title.toStdString() << "] "
                      << request.text.toStdString();
        if (request.kind == PromptKind::Input)
            return QStringLiteral("<<CANCELLED>>");
        // Prefers the answer that backs out. Buttons {"Yes", "No", "Cancel"} give "Cancel",
        // {"Yes", "No"} give "Yes", and an empty list gives "OK".
        return request.buttons.contains(QStringLiteral("Cancel")) ? QStringLiteral("Cancel")
                                                                  : request.buttons.value(0, QStringLiteral("OK"));
    }
    // Taken off before the comparisons, so a box that differs still uses up its expectation and
    // the next box is held against the next one.
    const Expected e = m_expected.takeFirst();
    EXPECT_EQ(request.title.toStdString(), e.title.toStdString());
    if (e.textPrefix)
        EXPECT_TRUE(request.text.startsWith(e.text)) << "box text: " << request.text.toStdString();
    else
        EXPECT_EQ(request.text.toStdString(), e.text.toStdString());
    if (e.kind) {
        // Compared as names so that a failure prints words. The std::string on one side makes this
        // a comparison of text, not of pointers.
        EXPECT_EQ(KindName(request.kind), std::string(KindName(*e.kind)))
            << "box [" << request.title.toStdString() << "]";
    }
    if (e.colour) {
        EXPECT_EQ(request.colour.toStdString(), e.colour->toStdString())
            << "colour of box [" << request.title.toStdString() << "]";
    }
    if (e.buttons) {
        // Joined into one text, so the order counts: "Yes,No" does not equal "No,Yes".
        EXPECT_EQ(request.buttons.join(QLatin1Char(',')).toStdString(), e.buttons->join(QLatin1Char(',')).toStdString())
            << "buttons of box [" << request.title.toStdString() << "]";
    }
    // An input box is answered with free text, and a request that lists no buttons has nothing to
    // check the answer against.
    if (request.kind != PromptKind::Input && !request.buttons.isEmpty()) {
        EXPECT_TRUE(request.buttons.contains(e.answer))
            << "answer " << e.answer.toStdString() << " is not a button of box [" << request.title.toStdString() << "]";
    }
    return e.answer;
}

ScriptedModalRunner::ScriptedModalRunner() { platform::ui::SetModalRunner(this); }

ScriptedModalRunner::~ScriptedModalRunner()
{
    platform::ui::SetModalRunner(nullptr);
    for (const auto& e : m_expected)
        ADD_FAILURE() << "Expected modal window never shown: " << e.objectName.toStdString();
}

ScriptedModalRunner& ScriptedModalRunner::Expect(const QString& objectName, Step step)
{
    m_expected.append({objectName, std::move(step)});
    return *this;
}

int ScriptedModalRunner::Run(QDialog& dialog)
{
    ++m_shown;
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "Unexpected modal window: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    // Copied and removed before the step runs, so a step that opens another modal window finds
    // that window's expectation at the front.
    const Expected e = m_expected.takeFirst();
    if (!e.objectName.isEmpty()) {
        EXPECT_EQ(dialog.objectName().toStdString(), e.objectName.toStdString());
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    // Clears the result of an earlier run. A dialog that is merely hidden, without accept() or
    // reject(), then returns 0, which is QDialog::Rejected.
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    // Delivers the pending show and activation events, so the step acts on a window that has
    // handled them.
    QApplication::processEvents();
    if (e.step)
        e.step(dialog);
    // Runs what the step posted, such as a queued close, before the window is checked for being
    // still open.
    QApplication::processEvents();
    if (dialog.isVisible()) {
        ADD_FAILURE() << "Modal window left open: " << dialog.objectName().toStdString();
        dialog.hide();
    }
    return dialog.result();
}

ScriptedChooser::ScriptedChooser() { platform::ui::SetChooser(this); }

ScriptedChooser::~ScriptedChooser()
{
    platform::ui::SetChooser(nullptr);
    for (const auto& f : m_files)
        ADD_FAILURE() << "Expected file chooser never shown (answer " << f.toStdString() << ")";
    // Reported once however many colours remain, while each leftover file gets its own failure.
    if (!m_colours.isEmpty())
        ADD_FAILURE() << "Expected colour chooser never shown";
}

ScriptedChooser& ScriptedChooser::ExpectFile(const QString& path)
{
    m_files.append(path);
    return *this;
}

ScriptedChooser& ScriptedChooser::ExpectColour(std::optional<QColor> colour)
{
    m_colours.append(colour);
    return *this;
}

QString ScriptedChooser::ChooseFile(const platform::ui::FileChoice& choice)
{
    // Kept even when no file was expected, so FileChoices() lists every request.
    m_fileChoices.append(choice);
    if (m_files.isEmpty()) {
        ADD_FAILURE() << "Unexpected file chooser: " << choice.title.toStdString();
        return QString();
    }
    return m_files.takeFirst();
}

std::optional<QColor> ScriptedChooser::ChooseColour(const QColor&, const QString& title)
{
    if (m_colours.isEmpty()) {
        ADD_FAILURE() << "Unexpected colour chooser: " << title.toStdString();
        return std::nullopt;
    }
    return m_colours.takeFirst();
}

}  // namespace testsupport
