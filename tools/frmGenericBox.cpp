/*
 * Shows a coloured message or input box and returns the answer as text. Present builds the box,
 * fills in the request, chooses the visible buttons and runs it modally; a click goes through
 * Press, which stores the button's word and hides the box. That word and the typed text live in
 * one process-wide WindowObject, so they can be read when the controls are gone. Each activation
 * lays the buttons out again and resets the focus. Present is registered with the platform's
 * prompter during static initialisation.
 */
#include "tools/frmGenericBox.h"

#include "tools/LibraryWindow.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypingLimit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <cmath>

using LibraryWindow::Place;
using platform::ToPixels;

namespace {

// What belongs to the window object rather than to its controls.
struct WindowObject {
    // Not cleared for a new box: until a button is pressed it still holds the previous box's
    // answer.
    QString selected;
    QString newValue;
};
// One record serves every box, so constructing a second box empties newValue even while the first
// is open.
WindowObject& Window()
{
    static WindowObject window;
    return window;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    Place(b, left, 2250, 1215, 375);
    // Hidden explicitly, since showing the box would otherwise show the button as well.
    b->hide();
    return b;
}

const QString kCancelled = QStringLiteral("<<CANCELLED>>");

[[maybe_unused]] const bool g_installed = (frmGenericBox::InstallPresenter(), true);

}  // namespace

void frmGenericBox::InstallPresenter()
{
    static const bool installed = [] {
        platform::ui::SetColouredBoxPresenter(&frmGenericBox::Present);
        return true;
    }();
    Q_UNUSED(installed);
}

QColor frmGenericBox::ColourFromText(const QString& text)
{
    // Read as the hexadecimal literal "&H00" followed by the text.
    const QString digits = QStringLiteral("00") + text;
    // Checking each character first keeps the two errors apart: "12G" is a type mismatch, while
    // "123456789" is hexadecimal but too large for 32 bits.
    for (QChar c : digits)
        if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            throw platform::ComError(13, QStringLiteral("RailkeepTools"), QStringLiteral("Type mismatch"));
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok || value > 0xFFFFFFFFull)
        throw platform::ComError(6, QStringLiteral("RailkeepTools"), QStringLiteral("Overflow"));
    // The lowest byte is red: "FF8000" gives red 0, green 128, blue 255. With eight digits the top
    // byte is ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

platform::ui::PromptRequest frmGenericBox::NewRequest(platform::ui::PromptKind kind, const QString& title,
                                                      const QString& text, const QString& colour)
{
    // Called for its exceptions alone; Present works the colour out again.
    ColourFromText(colour);
    InstallPresenter();
    platform::ui::PromptRequest r;
    r.kind = kind;
    r.title = title;
    r.text = text;
    r.colour = colour;
    return r;
}

QString frmGenericBox::Selected() { return Window().selected; }
QString frmGenericBox::NewValue() { return Window().newValue; }

frmGenericBox::frmGenericBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    Window().newValue.clear();
    LibraryWindow::SetUp(this, "frmGenericBox", 6345, 2700);
    setCursor(Qt::ArrowCursor);

    uscTitleBar1 = new uscTitleBar(this);
    Place(uscTitleBar1, 0, 0, 6345, uscTitleBar::kHeight);
    // Dragging the title bar moves the window: its left, then its top.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int left, int top) {
        move(ToPixels(left), pos().y());
        move(pos().x(), ToPixels(top));
    });

    Frame1 = new QGroupBox(QStringLiteral("Frame1"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 600, 6075, 1575);
    Label1 = new QLabel(QStringLiteral("Label1"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The message often quotes the collector's own text (a title, a name):
    // it is shown as written, never read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(Label1, 240, 360, 5535, 1035);
    txtInput = new QLineEdit(Frame1);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    Place(txtInput, 300, 660, 5475, 315);
    txtInput->hide();
    txtInput->installEventFilter(this);
    // textChanged also fires when the program sets the text, so a default value filled in by
    // Present reaches newValue and is returned even if the user just presses OK. The connection
    // therefore has to exist before Present sets that text.
    connect(txtInput, &QLineEdit::textChanged, this, [](const QString& text) { Window().newValue = text; });

    cmdYes = MakeButton(this, "cmdYes", QStringLiteral("&Yes"), 120);
    cmdNo = MakeButton(this, "cmdNo", QStringLiteral("&No"), 1380);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("&OK"), 2640);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("&Cancel"), 3900);
    connect(cmdYes, &QPushButton::clicked, this, [this] { Press(cmdYes, QStringLiteral("Yes")); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { Press(cmdNo, QStringLiteral("No")); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Press(cmdOK, QStringLiteral("OK")); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Press(cmdCancel, QStringLiteral("Cancel")); });
    setTabOrder(txtInput, cmdYes);
    setTabOrder(cmdYes, cmdNo);
    setTabOrder(cmdNo, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
}

void frmGenericBox::Press(QPushButton*, const QString& word)
{
    // Stored before hiding, because Present reads the word once RunModal returns.
    Window().selected = word;
    hide();
}

void frmGenericBox::SetDefaultButton(QPushButton* button)
{
    m_default = button;
    platform::ui::SetDefaultButton(button);
}

// A message longer than the label holds makes the box taller, so that it is
// read whole: the frame and the label grow, the buttons move down with them
// and the box stays centred. One that fits keeps the box as designed; the box
// never grows past the screen.
void frmGenericBox::FitMessage()
{
    // Needs the final text in the label. If the label is 69 pixels high and the wrapped text needs
    // 109, everything grows by 40. The limit below uses the box's height before growth, so it has
    // to be worked out before setFixedSize changes it.
    int grow = Label1->heightForWidth(Label1->width()) - Label1->height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        grow = std::min(grow, screen->availableGeometry().height() - height());
    if (grow <= 0)
        return;
    Label1->resize(Label1->width(), Label1->height() + grow);
    Frame1->resize(Frame1->width(), Frame1->height() + grow);
    for (QPushButton* b : {cmdYes, cmdNo, cmdOK, cmdCancel})
        b->move(b->x(), b->y() + grow);
    // The size was fixed in the constructor, so a plain resize would have no effect.
    setFixedSize(width(), height() + grow);
    if (screen)
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void frmGenericBox::Paint(const QColor& colour)
{
    for (QWidget* w : std::initializer_list<QWidget*>{this, Label1, Frame1}) {
        QPalette pal = w->palette();
        // Only the background role changes; the text colours stay as they were.
        pal.setColor(QPalette::Window, colour);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

void frmGenericBox::ArrangeButtons()
{
    const QList<QPushButton*> buttons{cmdCancel, cmdOK, cmdNo, cmdYes};  // the window's list order
    int n = 0;
    for (QPushButton* b : buttons)
        n += b->isHidden() ? 0 : 1;
    const double total = n * 1200 + (n - 1) * 60;
    const double w = platform::ToTwips(frameGeometry().width());
    // Buttons are placed from the right, 1260 twips (1200 + 60) apart. For OK and Cancel in a
    // window 6345 wide, total is 2460 and the right edge is 4402.5, rounded to 4402; Cancel ends
    // there and OK ends at 3142. The vertical position is kept, so a shift made by FitMessage
    // survives.
    double right = std::nearbyint(w - (w - total) / 2);  // halves to even
    for (QPushButton* b : buttons) {
        if (b->isHidden())
            continue;
        const int width = platform::ToTwips(b->width());
        b->move(ToPixels(right - width), b->y());
        right -= 1260;
    }
}

void frmGenericBox::Activated()
{
    // Later tests override earlier ones: Yes without No takes the focus, Yes with No gives it to
    // No, and adding Cancel gives it back to Yes. This runs on every activation, so returning from
    // another window undoes a focus the user had moved.
    ArrangeButtons();
    if (!txtInput->isHidden())
        txtInput->setFocus();
    else if (!cmdYes->isHidden())
        cmdYes->setFocus();
    else
        cmdOK->setFocus();
    if (!cmdYes->isHidden() && !cmdNo->isHidden()) {
        SetDefaultButton(cmdNo);
        cmdNo->setFocus();
    }
    if (!cmdCancel->isHidden() && !cmdNo->isHidden() && !cmdYes->isHidden()) {
        SetDefaultButton(cmdYes);
        cmdYes->setFocus();
    }
}

bool frmGenericBox::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Activated();
    return QDialog::event(event);
}

void frmGenericBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the button that has the focus, else the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // In an input box the focus is normally in txtInput, so the cast gives null and the
        // default button decides. Present sets one there only when okIsDefault is true; otherwise
        // Enter does nothing.
        if (focused && !focused->isHidden())
            focused->click();
        else if (m_default && !m_default->isHidden())
            m_default->click();
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// A close request leaves the box up, waiting for a button.
void frmGenericBox::closeEvent(QCloseEvent* event) { event->ignore(); }

bool frmGenericBox::eventFilter(QObject* watched, QEvent* event)
{
    // A typed apostrophe never reaches the text box.
    if (watched == txtInput && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("'"))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmGenericBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; without the
    // adjustment the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QString frmGenericBox::Present(const platform::ui::PromptRequest& request)
{
    // Read before the box exists, so a bad colour raises its error without clearing newValue.
    const QColor colour = ColourFromText(request.colour);
    const bool input = request.kind == platform::ui::PromptKind::Input;
    frmGenericBox box;
    box.Frame1->setTitle(QString());
    box.uscTitleBar1->SetCaption(request.title);
    box.Label1->setText(request.text);
    box.Paint(colour);
    if (input) {
        if (request.passwordChar) {
            box.txtInput->setEchoMode(QLineEdit::Password);
            // 42 is the character code of the asterisk.
            box.txtInput->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        }
        platform::ui::LimitTyping(box.txtInput, request.maxLength);
        box.cmdCancel->show();
        box.cmdOK->show();
        // A default of blanks alone is left out. Any other is selected whole, so that typing
        // replaces it.
        if (!request.defaultValue.trimmed().isEmpty()) {
            box.txtInput->setText(request.defaultValue);
            box.txtInput->setSelection(0, static_cast<int>(request.defaultValue.size()));
        }
        box.txtInput->show();
        if (request.okIsDefault)
            box.SetDefaultButton(box.cmdOK);
    } else {
        // Has to follow setText, whose text it measures.
        box.FitMessage();
        const auto wants = [&](const char* word) { return request.buttons.contains(QLatin1String(word)); };
        box.cmdYes->setVisible(wants("Yes"));
        box.cmdNo->setVisible(wants("No"));
        box.cmdCancel->setVisible(wants("Cancel"));
        box.cmdOK->setVisible(wants("OK"));
        // isHidden reflects the choice just made; isVisible would still be false for every button,
        // because the box itself is not yet on screen.
        const bool yes = !box.cmdYes->isHidden(), no = !box.cmdNo->isHidden();
        const bool ok = !box.cmdOK->isHidden(), cancel = !box.cmdCancel->isHidden();
        // The last matching test wins: Yes with OK gives OK, Yes with No gives No, and Yes, No and
        // Cancel together give Yes. Activated repeats the last two choices, so both places have to
        // change together.
        if (yes)
            box.SetDefaultButton(box.cmdYes);
        if (ok)
            box.SetDefaultButton(box.cmdOK);
        if (yes && no)
            box.SetDefaultButton(box.cmdNo);
        if (yes && no && cancel)
            box.SetDefaultButton(box.cmdYes);
    }
    platform::ui::RunModal(box);
    if (!input)
        return Selected();
    // A distinct word for Cancel lets the caller tell it from OK pressed on an empty field.
    return Selected() == QLatin1String("Cancel") ? kCancelled : NewValue();
}
