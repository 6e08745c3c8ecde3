#include "app/system_wide_key.h"

#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace vireon {
namespace {

// Keysyms of the X protocol (X11/keysymdef.h): Latin letters and digits are their
// lower-case ASCII codes, the function keys run on from F1.
constexpr std::uint32_t kKeysymF1 = 0xFFBE;

std::optional<std::uint32_t> KeysymOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint32_t>('a' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint32_t>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return kKeysymF1 + static_cast<std::uint32_t>(key - Qt::Key_F1);
  return std::nullopt;
}

std::uint16_t ModifierMask(Qt::KeyboardModifiers modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

// Caps Lock and Num Lock change the state a key arrives with; each combination is
// grabbed so the key works whichever is on.
constexpr std::array<std::uint16_t, 4> kLockCombinations{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                         XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

constexpr std::uint8_t kAccessError = 10;  // BadAccess: another client grabbed it first

Result<std::unique_ptr<SystemWideKey>> Failure(const std::string& text) {
  return Result<std::unique_ptr<SystemWideKey>>::Failure(text);
}

}  // namespace

Result<std::unique_ptr<SystemWideKey>> SystemWideKey::Grab(const QKeySequence& key) {
  const std::string name = key.toString(QKeySequence::PortableText).toStdString();
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) {
    return Failure("The system-wide Capture Again key " + name +
                   " cannot be had here: only X11 lets a program see a key while another window has the focus "
                   "(not Wayland); use Ctrl+R in this window.");
  }
  if (key.count() != 1) return Failure("The Capture Again key \"" + name + "\" is not one key with modifiers.");
  const QKeyCombination combination = key[0];
  const std::optional<std::uint32_t> keysym = KeysymOf(combination.key());
  if (!keysym) return Failure("The Capture Again key \"" + name + "\" needs a letter, a digit or a function key.");

  xcb_connection_t* connection = x11->connection();
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
  xcb_keycode_t* keycodes = symbols != nullptr ? xcb_key_symbols_get_keycode(symbols, *keysym) : nullptr;
  const xcb_keycode_t keycode = keycodes != nullptr ? keycodes[0] : XCB_NO_SYMBOL;
  std::free(keycodes);
  if (symbols != nullptr) xcb_key_symbols_free(symbols);
  if (keycode == XCB_NO_SYMBOL) return Failure("The keyboard has no key for the Capture Again key " + name + ".");

  std::unique_ptr<SystemWideKey> grabbed(new SystemWideKey());
  grabbed->connection_ = connection;
  grabbed->root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  grabbed->keycode_ = keycode;
  grabbed->modifiers_ = ModifierMask(combination.keyboardModifiers());
  for (const std::uint16_t locks : kLockCombinations) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, grabbed->root_, grabbed->modifiers_ | locks,
                                                          keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    if (error == nullptr) continue;
    const bool taken = error->error_code == kAccessError;
    std::free(error);
    // The destructor lets go of the combinations grabbed before this one.
    if (taken) return Failure("The system-wide Capture Again key " + name + " is held by another program.");
    return Failure("The system-wide Capture Again key " + name + " could not be grabbed.");
  }
  xcb_flush(connection);
  QCoreApplication::instance()->installNativeEventFilter(grabbed.get());
  return grabbed;
}

SystemWideKey::~SystemWideKey() {
  if (connection_ == nullptr) return;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
  auto* connection = static_cast<xcb_connection_t*>(connection_);
  for (const std::uint16_t locks : kLockCombinations) xcb_ungrab_key(connection, keycode_, root_, modifiers_ | locks);
  xcb_flush(connection);
}

bool SystemWideKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  const std::uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
  if (press->detail != keycode_ || state != modifiers_) return false;
  emit Pressed();
  return true;
}

}  // namespace vireon
