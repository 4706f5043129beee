#pragma once

// What a DVD title set's IFO says of a title's audio and subpicture tracks and where its
// chapters start. Used by DvdDisc as it reads each title set; libdvdread's types stay
// within the video module.

#include "video/dvd_disc.h"

#include <dvdread/ifo_types.h>

#include <cstdint>

// A playing time in frames: hours, minutes and seconds count whole seconds of the nominal
// rate its two top frame bits name (25, or 30 for NTSC's 29.97), and then frames.
int64_t DvdTimeFrames(const dvd_time_t& Time, int Nominal);

// The title's audio and subpicture tracks (the streams its first program chain makes
// available, with the title set's attributes for each) and the frame each chapter starts
// at, into Title.Tracks and Title.ChapterFrames. TitleInSet numbers the title within Set.
void ReadTitleTracks(const ifo_handle_t& Set, int TitleInSet, int Nominal, DvdTitle& Title);
