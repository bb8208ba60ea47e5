#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QListWidget;

// The item scroller of the main window: the items of the current page. This
// first form lists the items' titles; the HTML page arrives with the scroller
// proper.
class uscHTMLScroller : public QWidget {
    Q_OBJECT
public:
    explicit uscHTMLScroller(QWidget* parent = nullptr);

    void Initialise();
    void ClearHTML();
    void ShowHTML();
    void AddItem(long lngItemID, const QString& strTitle, const QString& strGenre, const QString& strPhoto);
    void FinishHTML(bool blnDefaultToFirst);
    void ForceChooseItem(long lngItemID, bool blnIgnoreBookmark);
    void SetSubTitleField(const QString& field) { m_subTitleField = field; }

    // The main window's save-changes question, asked before an item is left.
    void SetSaveQuestion(std::function<QString()> question) { m_saveQuestion = std::move(question); }

    int ItemCount() const;
    long SelectedItemID() const { return m_selected; }

signals:
    void ItemClicked(long lngItemID, bool blnForced);

private:
    void Choose(long id, bool forced);

    QListWidget* lstItems;
    QString m_subTitleField;
    long m_first = 0;
    long m_selected = 0;
    bool m_firstPending = false;
    std::function<QString()> m_saveQuestion;
};
