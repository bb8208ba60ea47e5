#pragma once

#include <QObject>
#include <array>

class QButtonGroup;
class QPushButton;
class QToolButton;
class QWidget;

// The strip down the main window's left side: eight mode buttons, one down
// at a time, each with its glyph, and the About button below Exit. The
// strip's widget is `picMenu`; the window places it in its layout.
class ModeButtonStrip : public QObject {
    Q_OBJECT
public:
    static constexpr int kButtons = 8;

    // Makes the strip on `window`.
    explicit ModeButtonStrip(QWidget* window);

    QWidget* Strip() const { return picMenu; }
    QToolButton* Button(int index) const;
    QPushButton* About() const { return cmdAbout; }

    // The modes' names under their glyphs.
    void ShowCaptions();
    // Puts a button down, or all up, without a press.
    void SetDown(int index);
    void ReleaseAll();
    // Places the buttons for the window's height: the mode buttons close up
    // where the About button would cover Exit; About shows only on a window
    // at least 9000 twips high with its frame.
    void Layout(const QWidget& window);

signals:
    // The collector put a mode button down.
    void Pressed(int index);

private:
    QWidget* picMenu = nullptr;
    std::array<QToolButton*, kButtons> cmdButton{};
    QPushButton* cmdAbout = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    bool m_settingButtons = false;
};
