// Running out of memory, made to happen with a POSIX address-space limit.
#include "EditControl.h"
#include "Exceptions.h"
#include "TextEditing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Caps the address space a little above what the process uses now, for as
// long as it lives.
class AddressSpaceCap {
public:
    // The first number in statm is the process's total virtual size in pages, so multiplying by
    // the page size gives bytes. Only the soft limit is lowered: an unprivileged process that
    // lowered its hard limit could not raise it again in the destructor.
    explicit AddressSpaceCap(std::size_t headroom)
    {
        getrlimit(RLIMIT_AS, &before);
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        rlimit capped = before;
        capped.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroom;
        setrlimit(RLIMIT_AS, &capped);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &before); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit before{};
};

TEST(EditControl, runningOutOfMemoryKeepsTextAndSelection)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the cap leaves";
#endif
    // Built before the cap is set, so the string itself exists in full. Under the cap, 32 MiB of
    // headroom cannot hold another copy of its 128 MiB.
    const std::string huge(std::size_t{128} << 20, 'h');
    EditControl control;
    TextEditing editing(control);
    control.setText("keep\r\nme");
    // A backward selection over "ep", so the check at the end can tell anchor from caret.
    control.select(4, 2);
    bool refused = false;
    std::string failure;
    {
        // The cap ends with this block, so the checks below can allocate again.
        const AddressSpaceCap cap(std::size_t{32} << 20);
        refused = !control.setText(huge);
        try {
            editing.paste(huge);
        } catch (const EInvalidOperation& error) {
            failure = error.message();
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(failure, "Nicht genügend Arbeitsspeicher");
    EXPECT_EQ(control.text(), "keep\r\nme");
    EXPECT_EQ(control.lineCount(), 2);
    EXPECT_EQ(control.anchor(), 4);
    EXPECT_EQ(control.caret(), 2);
    EXPECT_FALSE(control.canUndo());
    editing.typeText("x");  // still fully working
    EXPECT_EQ(control.text(), "kex\r\nme");
}

}  // namespace
