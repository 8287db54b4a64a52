#pragma once

#include <functional>
#include <memory>

namespace platform {

// The keys the game asks about, independent of the windowing library.
enum class Key {
    Unknown,
    Escape,
    Enter,
    Backspace,
    Space,
    Tab,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Period,
    COUNT
};

// Keeps a key-press handler attached for as long as it lives.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    void disconnect();

private:
    std::function<void()> disconnect_;
};

// Key state and key presses. The state is updated by Display::keepAlive() from
// window events; tests set it by hand. Closing the window holds Escape down so
// that every loop unwinds and the program ends normally.
class Keyboard {
public:
    // A handler receives the key and the character it produced, or -1 for none.
    // Enter gives 13 and Backspace 8; printable characters come from text input.
    using PressHandler = std::function<void(Key key, int character)>;

    // Held on the keyboard or on any pad (through the pad's fixed keys).
    static bool isDown(Key key);
    // Held on the keyboard itself: what a key bound to a game action answers to.
    static bool isDownOnKeyboard(Key key);
    static Connection onKeyPress(PressHandler handler);

    // Text input delivers typed characters; it is on only while a name or an
    // address is being edited so that an input method cannot swallow game keys.
    static void startTextInput();
    static void stopTextInput();

    // Used by the event pump and by tests: the keyboard's own state, and
    // what the pads hold of the key through their fixed mapping.
    static void setDown(Key key, bool down);
    static void setPadDown(Key key, bool down);
    static void press(Key key, int character);
    static void releaseAll();
};

} // namespace platform
