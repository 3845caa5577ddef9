#pragma once
// A framed group of radio items with one selected index. The click event is raised whenever
// the selected index changes, whether the user picked another item or the program set a new
// index; choosing the item that is already selected raises nothing.

#include <QColor>
#include <QGroupBox>
#include <QStringList>

#include <vector>

class QRadioButton;

namespace torvex {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void setItems(const QStringList& items); // leaves no item selected
    QStringList items() const;

    int itemIndex() const { return m_index; }
    void setItemIndex(int index); // -1 selects nothing

    QRadioButton* button(int index) const;

    // The group's face and captions in every state; the marks keep the system's light circles,
    // which show on a dark face.
    void setColours(const QColor& face, const QColor& captions);

    // How much wider the group must be for its widest caption to show whole; 0 where it does.
    int missingWidth() const;

signals:
    void itemClicked();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(int index);
    void placeButtons();
    QRect itemArea() const; // what the rows share
    void updateTabStop();

    std::vector<QRadioButton*> m_buttons;
    int m_index = -1;
};

} // namespace torvex
