#pragma once

#include <QWidget>

#include <memory>

class CWinInetConnection;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeWidget;
class WebBrowser;
namespace platform::ui {
class ToolBands;
}

// The web page control: a browser under a strip with a toolbar and an
// address box, above a status strip with the browser's status text, the
// load progress and the online/offline indicator; on request a favourites
// pane beside the browser. Geometry in twips, as the rest of the windows.
class uscOpening : public QWidget {
    Q_OBJECT
public:
    explicit uscOpening(QWidget* parent = nullptr);
    ~uscOpening() override;

    // Goes to an address; "HOME" goes to the home page; an address of the
    // wait page leaves the address box empty.
    void LoadPage(const QString& sSite);
    // Tells the browser to go to its home page; the address box follows when
    // the page has been reached.
    void GoHome();
    // The text of the address box; writing it does not navigate.
    QString CurrentURL() const;
    void SetCurrentURL(const QString& value);
    // Shows or hides the browser.
    void WebBrowserVisible(bool WebVisible);
    // Lays the child controls out.
    void ResetSize();
    // The text before the first NUL character.
    static QString TrimNull(const QString& startstr);
    // One value of an INI-format file, or "" (the default when not found).
    static QString ProfileGetItem(const QString& lpSectionName, const QString& lpKeyName, const QString& defaultValue,
                                  const QString& inifile);

    // Close-down: ends a dialog of the control that is still up and stops
    // any page still loading.
    void Unload();

    // The top strip.
    QFrame* picMenu;
    platform::ui::ToolBands* ActiveBar1;
    QLabel* lblAddress;
    QComboBox* cmbAddress;
    // The browser and, when open, the favourites pane.
    QSplitter* ssMain;
    WebBrowser* WebBrowser1;
    // The status strip.
    QFrame* picStatus;
    QLineEdit* txtStatus;
    QProgressBar* prgHTML;
    QLabel* imgOnline;
    QLabel* imgOffline;
    QLabel* lblOffline;
    // The favourites pane.
    QFrame* picFavourites;
    QLabel* lblWebFavourites;
    QFrame* Line1;
    QToolButton* cmdAdd;
    QToolButton* cmdOrganize;
    QToolButton* cmdClose;
    QTreeWidget* ListView1;

signals:
    void Notify(const QString& strDetails);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildStatusStrip();
    void BuildFavouritesPane();

    void ActiveBar1_ToolClick(const QString& key);
    void WebBrowser1_StatusTextChange(const QString& text);
    void WebBrowser1_ProgressChange(int progress, int progressMax);
    void WebBrowser1_CommandStateChange(int command, bool enable);
    void WebBrowser1_BeforeNavigate2(const QString& url, bool* cancel);
    void WebBrowser1_NavigateComplete2(const QString& url);
    void UpdateOnlineIndicator();
    void LoadAddressHistory();

    void OpenFavourites();
    void LoadFavourites();
    void cmdAdd_Click();
    void cmdOrganize_Click();
    static void TellFolderNotOpened(const QString& folder, const QString& reason);
    void cmdClose_Click();
    void ListView1_ColumnClick(int column);
    void LayoutFavourites();
    void ShowOptions();

    QString m_lastURL;
    std::unique_ptr<CWinInetConnection> m_connection;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
    // Organise has handed the folder to the file manager while the pane is open.
    bool m_organising = false;
};
