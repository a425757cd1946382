// The window as the renderer sees it.
#pragma once

// The drawable width and height.
int GR_Window_Get_Width();
int GR_Window_Get_Height();
