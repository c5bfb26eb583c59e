#pragma once

#include "storage/TFmDir.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "system/HungWork.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

// Drive C at "/" holding /data with four files, drive D at /home with two.
class DirWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeFileSystem &fs = platform.files;
        fs.addDirectory("/", "data");
        fs.add("/data", "Beta.TXT", 300);
        fs.add("/data", "alpha.c", 100);
        fs.add("/data", "gamma", 200);
        fs.add("/data", ".hidden", 50);
        fs.addDirectory("/data", "sub");
        fs.add("/data/sub", "inside", 1000000);
        fs.add("/home", "one", 1572864);
        fs.add("/home", "two", 1048576);
        platform.driveSource.setCurrentDirectory("/data");
    }

    // Work given up on may still be reading the fake file system.
    void TearDown() override
    {
        for (int i = 0; i < 500 && HungWork::stuck() > 0; ++i)
            QThread::msleep(10);
    }

    TFmDir &open(QChar mainDrive = u'c', ListFont font = {})
    {
        m_mainDrive = mainDrive;
        form = std::make_unique<TFmDir>(platform, desktop, [this] { return m_mainDrive; }, font);
        return *form;
    }

    FakePlatform platform;
    ScriptedDesktop desktop;
    std::unique_ptr<TFmDir> form;
    QChar m_mainDrive;
};
