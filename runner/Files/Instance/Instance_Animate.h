// Per-step animation and movement of instances.
#pragma once

struct CInstance;

// Advances the instance's frame; wrapping past either end raises
// Animation End.
void Instance_Animate(CInstance* instance);
// Moves a sequence-backed instance's playhead; its frame follows.
void SetNewSequencePosition(CInstance* instance, float position, bool fromImageIndex);
// The playhead position that shows the image index.
float ConvertImageIndexToSequencePos(CInstance* instance, float imageIndex);
// Frames the instance's animation has wrapped by, added up (negative when
// it ran backwards).
float Instance_GetWrappedFrames(const CInstance* instance);
// Speed, gravity, path and position of every active instance; true when
// the room's physics world moved them instead.
bool HandleInstanceMovement(bool anyOnPath);
