#pragma once

#include "platform/ui/Prompt.h"

#include <QColor>
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class uscTitleBar;

// The library's one message and input box window. Its controls are made for
// each box and gone when the box has been answered; Selected and NewValue
// belong to the window object and outlive them.
class frmGenericBox : public QDialog {
    Q_OBJECT
public:
    // Reads a colour text of six hexadecimal digits in the order blue, green,
    // red, as the colour value 0x00BBGGRR; the empty text is black. Text that
    // is not hexadecimal raises error 13 (type mismatch), a number too large
    // for 32 bits error 6 (overflow).
    static QColor ColourFromText(const QString& text);

    // Shows a coloured message box (PromptKind::Generic) or input box
    // (PromptKind::Input) for the request and returns its answer: the word of
    // the button pressed, or for an input box the text entered or "<<CANCELLED>>".
    static QString Present(const platform::ui::PromptRequest& request);
    // A request for this window: checks the colour text first (error 13
    // before any window is touched) and makes sure the window will show it.
    static platform::ui::PromptRequest NewRequest(platform::ui::PromptKind kind, const QString& title,
                                                  const QString& text, const QString& colour);
    // Makes the real prompter show coloured and input boxes in this window
    // (done when the library is loaded; repeating it changes nothing).
    static void InstallPresenter();

    // The word of the last button pressed: "Yes", "No", "OK" or "Cancel".
    static QString Selected();
    // The input box's text as last changed; emptied each time the window loads.
    static QString NewValue();

    explicit frmGenericBox(QWidget* parent = nullptr);

    // Centres the visible buttons along the bottom, Yes, No, OK, Cancel from the left.
    void ArrangeButtons();

    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtInput = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public slots:
    // The box has no cancel button: Escape and close requests do nothing.
    void reject() override { }

private:
    void SetDefaultButton(QPushButton* button);
    void Paint(const QColor& colour);
    void Activated();
    void Press(QPushButton* button, const QString& word);
    void FitMessage();

    QPushButton* m_default = nullptr;
};
