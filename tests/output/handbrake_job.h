#pragma once

// HandBrake writes no AVI: the tests give its jobs the target its command was first written
// for, H.264 and MP3 in Matroska.

#include "output/handbrake_command.h"

inline EncodeJob InMatroska(EncodeJob Job) {
    Job.Target = {Container::Matroska, VideoCodec::H264, AudioCodec::Mp3};
    return Job;
}

inline QString HandBrakeText(const EncodeJob& Job, const QString& ScriptName) {
    return HandBrakeCommandText(InMatroska(Job), ScriptName);
}

inline EncodePlan HandBrakeJobPlan(const EncodeJob& Job) {
    return HandBrakePlan(InMatroska(Job));
}
