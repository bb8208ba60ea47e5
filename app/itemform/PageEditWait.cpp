#include "itemform/PageEditWait.h"

#include "data/CItem.h"
#include "itemform/ItemFormSupport.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/html/PageView.h"
#include "platform/ui/Hourglass.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <optional>

using modGeneral::FormColour;
using platform::ComError;

// A wait for the page: the wait pointer after a second, the question after
// a few seconds more.
struct PageEditWait::Wait {
    int id = 0;
    std::function<void()> then;
    // Within After, before the view's CatchUp has returned.
    bool answering = false;
    // A save waits (`then` saves), not a step that asks (`then` takes it again).
    bool saving = false;
    // The view asked, which goes on without its answer when the collector chooses.
    QPointer<platform::html::PageView> view;
    QTimer pointerTimer;
    QTimer questionTimer;
    std::optional<platform::ui::Hourglass> pointer;
    QPointer<QMessageBox> question;
    // What had the keyboard when the question opened, which has it again
    // when it closes.
    QPointer<QWidget> keys;
    ~Wait() { CloseQuestion(); }
    void CloseQuestion()
    {
        if (!question)
            return;
        question->disconnect();
        question->close();
        question->deleteLater();
        question = nullptr;
        if (keys) {
            keys->activateWindow();
            keys->setFocus(Qt::OtherFocusReason);
        }
    }
};

namespace {
constexpr int kPointerAfterMs = 1000;
constexpr int kQuestionAfterMs = 4000;
}  // namespace

PageEditWait::PageEditWait(QWidget& form, std::function<std::shared_ptr<CItem>()> item)
    : QObject(&form), m_form(form), m_item(std::move(item))
{ }

PageEditWait::~PageEditWait() = default;

bool PageEditWait::After(platform::html::PageView* view, std::function<void()> then, bool saving)
{
    if (m_wait)
        return false;
    if (!view) {
        if (saving && then)
            then();
        return true;
    }
    m_wait = std::make_unique<Wait>();
    const int id = ++m_waits;
    m_wait->id = id;
    m_wait->then = std::move(then);
    m_wait->saving = saving;
    m_wait->answering = true;
    m_wait->view = view;
    view->CatchUp(this, [this, id](bool caughtUp) { Answered(id, caughtUp); });
    // Answered before CatchUp returned: `then` has run (or was refused).
    if (!m_wait || m_wait->id != id)
        return !std::exchange(m_stayedForLostKeys, false);
    m_wait->answering = false;
    m_wait->pointerTimer.setSingleShot(true);
    connect(&m_wait->pointerTimer, &QTimer::timeout, this, [this] { m_wait->pointer.emplace(); });
    m_wait->pointerTimer.start(kPointerAfterMs);
    m_wait->questionTimer.setSingleShot(true);
    connect(&m_wait->questionTimer, &QTimer::timeout, this, [this, id] { Ask(id); });
    m_wait->questionTimer.start(kQuestionAfterMs);
    return false;
}

void PageEditWait::Answered(int wait, bool caughtUp)
{
    if (!m_wait || m_wait->id != wait)
        return;
    const bool answering = m_wait->answering;
    const bool saving = m_wait->saving;
    std::function<void()> then = std::move(m_wait->then);
    End();
    // The page lost keys with its renderer: a step that leaves the item (Exit,
    // another item) asks before it goes on without them.
    const std::shared_ptr<CItem> item = m_item();
    if (!caughtUp && !saving && item &&
        modGeneral::AnswerOf(CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral("The page of item '") + item->Title() +
                QStringLiteral("' ended before it passed on the last keys typed into it, and they are not in the "
                               "item. Go on without them?"),
            FormColour(), true, true, false, false)) != modGeneral::Answer::Yes) {
        m_stayedForLostKeys = answering;
        return;
    }
    // A step answered before After returned is taken by its caller.
    if (!saving && answering)
        return;
    if (!caughtUp && saving && then) {
        // The page cannot answer any more (its renderer ended): what it had
        // not reported is lost. A save asks before it stores without it.
        if (!item)
            return;
        const QString answer = CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral("The page of item '") + item->Title() +
                QStringLiteral("' ended before it passed on the last keys typed into it, and they are not in the "
                               "item. Save the item without them?"),
            FormColour(), true, true, false, false);
        if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
            return;
        platform::PassedOver("uscItemForm::Apply",
                             QStringLiteral("the item was saved without the keys its ended page had not passed on, "
                                            "as the collector chose"));
    }
    if (!then)
        return;
    if (answering) {
        // Within Apply: what the save raises goes to Apply's caller.
        then();
        return;
    }
    // From the event loop: what the save raises is told here.
    try {
        then();
    } catch (const ComError& e) {
        itemform::Report(QStringLiteral("Apply"), e.Description());
    }
}

void PageEditWait::Ask(int wait)
{
    if (!m_wait || m_wait->id != wait || m_wait->question)
        return;
    const bool saving = m_wait->saving;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Railkeep"),
                                QStringLiteral("The item page has not yet passed on the last keys typed into it. "
                                               "It may be busy; its answer brings every key.\n\n"
                                               "Wait on for it, %1, or cancel?")
                                    .arg(saving ? QStringLiteral("save what has arrived so far")
                                                : QStringLiteral("go on with what has arrived so far")),
                                QMessageBox::NoButton, m_form.window());
    box->setObjectName(QStringLiteral("msgPageWait"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* waitOn = box->addButton(QStringLiteral("&Wait On"), QMessageBox::AcceptRole);
    waitOn->setObjectName(QStringLiteral("cmdWaitOn"));
    QPushButton* arrived =
        box->addButton(saving ? QStringLiteral("&Save What Has Arrived") : QStringLiteral("&Go On Without"),
                       QMessageBox::DestructiveRole);
    arrived->setObjectName(QStringLiteral("cmdWhatHasArrived"));
    QPushButton* cancel = box->addButton(saving ? QStringLiteral("&Cancel the Save") : QStringLiteral("&Cancel"),
                                         QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancelSave"));
    box->setDefaultButton(waitOn);
    box->setEscapeButton(cancel);
    m_wait->question = box;
    m_wait->keys = QApplication::focusWidget();
    connect(box, &QMessageBox::buttonClicked, this, [this, wait, waitOn, arrived](QAbstractButton* button) {
        if (!m_wait || m_wait->id != wait)
            return;
        m_wait->CloseQuestion();
        if (button == waitOn) {
            m_wait->questionTimer.start(kQuestionAfterMs);
            return;
        }
        if (button != arrived) {
            End();
            return;
        }
        // The collector chose: what the page reports later still reaches
        // the item, as an edit of its own.
        platform::PassedOver("uscItemForm::Apply",
                             QStringLiteral("the page gave no answer: the collector went on without the keys it had "
                                            "not passed on"));
        if (m_wait->view)
            m_wait->view->GoOnWithoutAnswer();
        Answered(wait, true);
    });
    box->open();
}

void PageEditWait::End() { m_wait.reset(); }
