#pragma once

namespace platform::ui {

// The hourglass: a wait pointer over the whole program while the object lives.
// Nested hourglasses stack; each one restores what it covered.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // Ends the hourglass early (a later destruction does nothing).
    void Restore();

private:
    bool m_active = false;
};

}  // namespace platform::ui
