// Task list model: a task's Refresh redraws its own row wherever it has moved; removed tasks
// stay alive for whoever still holds them and no longer touch the model.
#include "app/TaskListModel.h"

#include "support/TestPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tuk;

namespace {

JobList MakeJobs(int count)
{
    JobList jobs;
    for (int i = 0; i < count; ++i)
        jobs.append(std::make_shared<MediaJob>(QStringLiteral("/media/clip%1.mp4").arg(i)));
    return jobs;
}

QList<int> ChangedRows(QSignalSpy &spy)
{
    QList<int> rows;
    for (const QList<QVariant> &call : std::as_const(spy))
        rows.append(call.at(0).toModelIndex().row());
    spy.clear();
    return rows;
}

} // namespace

TEST(TaskListModel, RefreshReachesTheRowAfterInsertAndRemove)
{
    TaskListModel model;
    const JobList jobs = MakeJobs(5);
    for (const JobPtr &job : jobs)
        model.Append(job);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    jobs[3]->MarkStopped();
    EXPECT_EQ(ChangedRows(changed), QList<int> {3});

    const JobList inserted = MakeJobs(2);
    model.Insert(1, inserted);
    jobs[3]->MarkStopped();
    EXPECT_EQ(ChangedRows(changed), QList<int> {5});

    model.Remove({jobs[0], inserted[1]});
    jobs[3]->MarkStopped();
    EXPECT_EQ(ChangedRows(changed), QList<int> {3});

    // The removed task lives on for an encode that still holds it, silently.
    std::weak_ptr<MediaJob> removed = jobs[0];
    jobs[0]->MarkStopped();
    EXPECT_TRUE(ChangedRows(changed).isEmpty());
    EXPECT_FALSE(removed.expired());
    EXPECT_EQ(model.RowOf(jobs[0].get()), -1);
    EXPECT_EQ(model.data(model.index(0), TaskListModel::PathRole).toString(), inserted[0]->Path());
}

TEST(TaskListModel, RemovingManyScatteredRowsKeepsTheOrder)
{
    TaskListModel model;
    const JobList jobs = MakeJobs(1000);
    model.Insert(0, jobs);
    JobList odd;
    for (int i = 1; i < jobs.size(); i += 2)
        odd.append(jobs[i]);
    model.Remove(odd);
    ASSERT_EQ(model.Count(), 500);
    for (int row = 0; row < 500; ++row)
        EXPECT_EQ(model.At(row), jobs[row * 2]);
    EXPECT_EQ(model.RowOf(jobs[998].get()), 499);

    // A few runs go through row removals rather than a reset.
    QSignalSpy removedRows(&model, &QAbstractItemModel::rowsRemoved);
    model.Remove({model.At(0), model.At(1), model.At(10)});
    EXPECT_EQ(removedRows.size(), 2);
    EXPECT_EQ(model.At(0), jobs[4]);
}

TEST(TaskListModel, InListOrderSortsDeduplicatesAndDropsStrangers)
{
    TaskListModel model;
    const JobList jobs = MakeJobs(4);
    model.Insert(0, jobs);
    const JobPtr stranger = MakeJobs(1).first();
    EXPECT_EQ(model.InListOrder({jobs[3], stranger, jobs[1], jobs[3]}),
              (JobList {jobs[1], jobs[3]}));
}
