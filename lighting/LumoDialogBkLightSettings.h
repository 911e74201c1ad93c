#pragma once

#include "BkLightSettings.h"

#include <KeyboardAccess.h>
#include <SkinnedDialog.h>

#include <functional>
#include <optional>

// The backlight dialog: the colour of every light area on a picture of the keyboard. A thin view over
// CBkLightSettings: a click on an area selects it or ends its selection, a double click chooses its colour, a drag
// over the picture selects the areas it touches (Ctrl adds them to the selection); the buttons set all areas or the
// selected ones, turn all off, read from and write to the keyboard, and close. Closes with Accepted on "Confirm",
// which hands the colours to the model, and with Rejected on "Cancel" and the close button.
//
// To a screen reader the areas are the selectable items of one list, each described with its colour.
//
// From the keyboard: the areas are one Tab stop among the buttons and the arrow keys move among them; Space adds the
// focused area to the selection or takes it out, Enter chooses the colour of the selection (of the focused area when
// none is selected).
class CLumoDialogBkLightSettings : public CSkinnedDialog
{
    Q_OBJECT
public:
    enum class Exchange
    {
        Read,  // the keyboard's colours into the model's lightValues
        Write, // the model's lightValues to the keyboard
    };
    enum class ExchangeEnd
    {
        Completed,
        Failed,
        Cancelled, // the user closed the progress; the exchange still ends on its own
    };
    // How a light exchange ended, what happened at the keyboard when it failed, and the message for a failure that
    // says more than the keyboard's fault (a backup that could not be kept); empty when the fault says it all.
    struct ExchangeResult
    {
        ExchangeEnd end;
        ExchangeFault fault = ExchangeFault::None;
        QString failure = {};
    };
    // Runs a light exchange modally over parent and tells how it ended. A keyboard unplugged meanwhile closes the
    // dialog, its colours handed to the model: the program ends without the keyboard, and offers to save them.
    using ExchangeRunner = std::function<ExchangeResult(Exchange exchange, QWidget* parent)>;

    // data must outlive the window.
    CLumoDialogBkLightSettings(const CSkinResources& resources, CAppData& data, ExchangeRunner runExchange,
                               QWidget* parent = nullptr);
    ~CLumoDialogBkLightSettings() override;

    const CBkLightSettings& settings() const { return m_settings; }

    // An area is described with its colour: "F1: red 255, green 0, blue 0".
    QString accessibleDescriptionOf(const CSkinItem& item) const override;

protected:
    void onCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    int focusGroup(const CSkinItem& item) const override;

private:
    void chooseAreaColour(int area);
    void runExchange(Exchange exchange);
    // The areas whose places the rectangle touches become selected; the others stay so only when adding.
    void selectAreasIn(const QRect& band, bool adding);
    // The colour chooser's answer as a colour; nothing when the user cancelled.
    std::optional<CBkLightSettings::Colour> askColour(const CBkLightSettings::Colour& initial);
    void paintFrame(QPainter& painter, const CSkinItem& area);

    CAppData& m_data;
    CBkLightSettings m_settings;
    ExchangeRunner m_runExchange;
    // A press on the picture that may become a rectangle selection.
    std::optional<QPoint> m_bandStart;
    QRect m_band; // the rectangle while it is dragged; empty otherwise
    // The release that ends a double click belongs to it, not to a click.
    bool m_swallowRelease = false;
};
