#pragma once

#include <functional>

#include "session/modGeneralAnswer.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class CItem;
class MainCommands;
class ModeButtonStrip;
class QLabel;
class QSplitter;
class Session;
class uscCollections;
class uscContacts;
class uscDiary;
class uscHTMLScroller;
class uscItemForm;
class uscMainTitleBar;
class uscOpening;
namespace platform::ui {
class ToolBands;
}

// The main window: title bar, menus and tool bar, the mode buttons on the
// left and one view at a time on the right (welcome page, collections
// browser, item browser, diary, contacts or web page). The menus' entries are
// MainMenuBar's, what they do MainCommands', the mode buttons'
// ModeButtonStrip's and the order combo's OrderByList's.
class frmMain : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscMainTitleBar* uscMainTitleBar1;
    platform::ui::ToolBands* ActiveBar1;
    // The mode buttons and About (picMenu).
    ModeButtonStrip* m_modes = nullptr;
    QWidget* picBorder;
    QWidget* picWelcome;
    QLabel* imgSplash;
    QLabel* lblName;
    QWidget* picDetails;
    QSplitter* ssMain;
    uscHTMLScroller* uscHTMLScroller1;
    uscItemForm* uscItemForm1;
    uscCollections* uscCollections1;
    // Made by MakeHiddenPanels().
    uscDiary* uscDiary1 = nullptr;
    uscContacts* uscContacts1 = nullptr;
    uscOpening* uscOpening1 = nullptr;

public:
    enum Mode { Inventory = 0, Layouts = 1, Spotting = 2, Diary = 3, Contacts = 4, WWW = 5, Help = 6, Exit = 7 };

    // With `hiddenPanelsLater`, the diary, contacts and web page panels are
    // left to MakeHiddenPanels(), which the first mode that shows one calls.
    explicit frmMain(QWidget* parent = nullptr, bool hiddenPanelsLater = false);
    ~frmMain() override;

    // The loaded main window, or nullptr.
    static frmMain* Instance();

    // Makes the diary, contacts and web page panels, hidden, if they are not
    // there yet. Each mode that shows one makes them first.
    void MakeHiddenPanels();

    // Takes the session of the program's run: it stays the current session
    // while this window lives.
    void AdoptSession(std::unique_ptr<Session> session);
    // The session of the run this window shows: the adopted one, else the
    // current session.
    Session& RunSession();

    // The item being shown, loaded with its media and valuations, in edit.
    const std::shared_ptr<CItem>& CurrentItem() const { return mobjCurrentItem; }
    void SetCurrentItem(std::shared_ptr<CItem> item) { mobjCurrentItem = std::move(item); }

    // The views the item list and the item commands drive.
    uscItemForm& ItemForm() const { return *uscItemForm1; }
    uscHTMLScroller& ItemList() const { return *uscHTMLScroller1; }
    // The menus and the tool bar.
    platform::ui::ToolBands& Tools() const { return *ActiveBar1; }
    // The keys of the item list's pages, as the Pages menu offers them.
    QStringList PageKeys() const;
    // Chooses an item in the item list (ForceChooseItem).
    void ChooseItem(long itemId, bool ignoreBookmark);
    // Gives the item list this width, the item form the rest of the pane.
    void SetItemListWidth(int pixels);
    // The caption of the title bar.
    void SetCaption(const QString& caption);
    QString Caption() const;
    // Fills the item form's look-up list of a look-up table again.
    void RefreshLookup(const QString& table);
    // Fills the contacts view's group list again.
    void RefreshContactGroups();

    int CurrentModeIndex() const { return m_currentMode; }

    // "Do you want to save changes...": Yes (saved), No (changes dropped) or
    // Cancel (the caller stays on the item).
    // `again` takes the step that asks once more when it is held while the
    // item's page is asked for keys it has not passed on yet (Cancel is
    // answered meanwhile).
    modGeneral::Answer CheckIfItemNeedsSaved(std::function<void()> again = {});
    // Appends the count of reminders waiting for action to the welcome text.
    void PopulateName();

    // A mode button pressed by the user (what a click on cmdButton(index) does).
    void PressModeButton(int index);
    // Opens a collection as choosing its card does.
    void OpenCollection(long collectionId);
    // Loads the clicked item into the item form.
    void ShowItem(long itemId);
    // Fills the item form with the item chosen last, when it waits for it.
    void ShowItemInForm();

    // The main window's fill of the order combo: the fields the current
    // collection type shows, the current order selected.
    void FillOrderByList();
    // Selects the current order in the combo by the rule of the last fill.
    void SelectOrderEntry();
    // Empties the order combo: no collection, no orders to offer.
    void ClearOrderList();
    // The position of an order code in the main window's list for a collection type.
    static int OrderPositionForType(int collectionType, int orderCode);
    // The order code of a field name (upper case compared); 14 for any other name.
    static int OrderCodeForField(const QString& fieldName);

    // A click on a tool of the menu bar or tool bar.
    void ActiveBar1_Click(const QString& toolName);
    // The order combo's choice.
    void cmbOrderBy_Change();

    // The view on show: one of picWelcome, uscCollections1, picDetails, uscDiary1, uscContacts1, uscOpening1.
    QWidget* VisibleView() const;
    void ShowOnly(QWidget* view);

    // True when the window may close now (the closing rules); used by closeEvent.
    bool QueryClose();

    // Hook for the about window: shows it and tells whether the backup program was launched.
    static void SetAboutHandler(bool (*handler)(frmMain&));

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // Keys reach the window before its controls (installed on the application).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RelistAfterSave();
    // The commands of the menus and the tool bar reach the window's views.
    friend class MainCommands;

    void FormLoad();
    void LayoutViews();
    // The steps of a mode button: the buttons kept as they were when the
    // mode does not change; what every catalogue mode resets first; the
    // mode's view shown (false for Help and Exit, which leave the mode as
    // it was); and the views of the modes that take more than a few steps.
    void KeepModeButtons();
    void ResetForMode(int index);
    bool ShowMode(int index);
    void ShowCollectionsMode(int index);
    void ShowDiaryMode();
    void ShowContactsMode();
    void cmdAbout_Click();
    void OnItemSaved();
    void OnEmailSelected(bool canEmail, const QString& address);
    void OnWebPage(bool canWeb, const QString& webPage);
    void ShowAboutBox();
    void PrepareItemViewsWhenIdle();

    // What each tool of the menus and the tool bar does.
    std::unique_ptr<MainCommands> m_commands;
    int m_currentMode = -1;
    QString m_welcomeText;
    std::unique_ptr<Session> m_session;
    std::shared_ptr<CItem> mobjCurrentItem;
    // The item chosen in the list whose form waits for the list to show.
    std::shared_ptr<CItem> m_itemForForm;
};
