// The media the self-test makes with the real ffmpeg: a one-second full-range clip with PCM
// audio, and a three-second HDR10 (PQ, BT.2020) clip for the trial.
#pragma once

#include <QCoroTask>
#include <QString>

namespace tuk::selftest {

class SmokeMedia
{
public:
    explicit SmokeMedia(QString ffmpeg);

    // "sample.mkv": 320×180, 25 fps, 1 s, yuvj420p full range, H.264 lossless, PCM audio.
    QCoro::Task<> MakeSampleAsync(QString path) const;
    // "trial-source.mkv": 160×96, 25 fps, 3 s, 10-bit, marked as HDR10, H.265.
    QCoro::Task<> MakeTrialSourceAsync(QString path) const;

private:
    QCoro::Task<> RunAsync(QStringList arguments, QString failure) const;

    QString m_ffmpeg;
};

} // namespace tuk::selftest
