#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

#include <cstdint>
#include <memory>

#include "platform/result.h"

namespace vireon {

// A key that reaches this program while another one has the focus (the emulator, say),
// through the X server's key grab. Only X11 offers that: under Wayland, or on any other
// Qt platform, Grab fails with one line saying so, as it does when another program holds
// the key already.
class SystemWideKey final : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  ~SystemWideKey() override;

  // Grabs `key` (one key with Ctrl, Alt, Shift or Meta, as "Ctrl+Alt+R") on the screen's
  // root window; the grab holds until the object is destroyed. Caps Lock and Num Lock do
  // not matter.
  static Result<std::unique_ptr<SystemWideKey>> Grab(const QKeySequence& key);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // The key was pressed, wherever the focus was.
  void Pressed();

 private:
  SystemWideKey() = default;

  void* connection_ = nullptr;  // xcb_connection_t, owned by Qt
  std::uint32_t root_ = 0;
  std::uint8_t keycode_ = 0;
  std::uint16_t modifiers_ = 0;
};

}  // namespace vireon
