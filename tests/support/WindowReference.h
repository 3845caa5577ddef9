#pragma once
// A window's global reference set for as long as this lives, and put back however the test
// ends: a failed check returns early, and must not leave a reference to a destroyed window
// behind for the next test.

namespace torvex::test {

template <class Form> class WindowReference {
public:
    WindowReference(Form*& reference, Form* window) : m_reference(reference), m_old(reference) {
        reference = window;
    }
    ~WindowReference() { m_reference = m_old; }
    WindowReference(const WindowReference&) = delete;
    WindowReference& operator=(const WindowReference&) = delete;

private:
    Form*& m_reference;
    Form* m_old;
};

} // namespace torvex::test
