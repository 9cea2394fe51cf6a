// Following a shredding run through the shredder's notifications.
#include <gtest/gtest.h>

#include "console/core/ShredProgress.h"

namespace
{

qs::Notification Status(std::uint32_t value)
{
    qs::Notification notification;
    notification.code = 2000;
    notification.kind = qs::NotificationKind::Status;
    notification.value = value;
    return notification;
}

qs::Notification Text(std::uint32_t value, std::wstring text, std::uint32_t code = 2006)
{
    qs::Notification notification;
    notification.code = code;
    notification.kind = qs::NotificationKind::Text;
    notification.value = value;
    notification.text = std::move(text);
    return notification;
}

struct Step
{
    qs::Notification notification;
    int percent;
    std::wstring current;
    std::size_t processed;
    qsctl::ShredRunEnd end;
};

void Follow(qsctl::ShredProgress& progress, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        EXPECT_EQ(progress.Apply(step.notification), step.end);
        EXPECT_EQ(progress.Percent(), step.percent);
        EXPECT_EQ(progress.Current(), step.current);
        EXPECT_EQ(progress.Processed(), step.processed);
    }
}

using qsctl::ShredRunEnd;

TEST(QsctlShredProgress, ACompletedRunShowsEachFileWhileItIsShredded)
{
    qsctl::ShredProgress progress({L"C:\\a", L"C:\\b", L"C:\\c"});
    EXPECT_EQ(progress.Current(), L"");
    Follow(progress, {
                         {Status(13), 0, L"C:\\a", 0, ShredRunEnd::Running},
                         {Text(0, L"Started"), 0, L"C:\\a", 0, ShredRunEnd::Running},
                         {Text(33, L"file C:\\a processed"), 33, L"C:\\b", 1, ShredRunEnd::Running},
                         {Text(66, L"file C:\\b processed"), 66, L"C:\\c", 2, ShredRunEnd::Running},
                         {Text(100, L"file C:\\c processed"), 100, L"", 3, ShredRunEnd::Running},
                         {Text(100, L"Done "), 100, L"", 3, ShredRunEnd::Running},
                         {Status(15), 100, L"", 3, ShredRunEnd::Finished},
                     });
}

TEST(QsctlShredProgress, TranslatedTextsAreFollowedByTheirOrder)
{
    // A path that reads like the start text does not confuse the count.
    qsctl::ShredProgress progress({L"Started", L"x"});
    Follow(progress, {
                         {Text(0, L"Gestartet"), 0, L"Started", 0, ShredRunEnd::Running},
                         {Text(50, L"Datei Started verarbeitet"), 50, L"x", 1, ShredRunEnd::Running},
                     });
}

TEST(QsctlShredProgress, AStoppedRunEndsWithWhatWasDone)
{
    qsctl::ShredProgress progress({L"C:\\a", L"C:\\b"});
    Follow(progress, {
                         {Status(13), 0, L"C:\\a", 0, ShredRunEnd::Running},
                         {Text(0, L"Started"), 0, L"C:\\a", 0, ShredRunEnd::Running},
                         {Text(50, L"file C:\\a processed"), 50, L"C:\\b", 1, ShredRunEnd::Running},
                         {Status(14), 50, L"C:\\b", 1, ShredRunEnd::Stopped},
                     });
}

TEST(QsctlShredProgress, OtherToolsAndEventsChangeNothing)
{
    qsctl::ShredProgress progress({L"C:\\a"});
    Follow(progress, {
                         {Status(12), 0, L"", 0, ShredRunEnd::Running},           // temp cleaner finished
                         {Text(40, L"x", 2005), 0, L"", 0, ShredRunEnd::Running}, // temp cleaner progress
                         {Text(0, L"Started"), 0, L"C:\\a", 0, ShredRunEnd::Running},
                         {Status(3), 0, L"C:\\a", 0, ShredRunEnd::Running}, // duplicate scan finished
                     });
}

} // namespace
