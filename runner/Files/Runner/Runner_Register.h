// Registration of every built-in function, area by area.
#pragma once

// Registers all built-ins in their fixed order of areas, announcing each
// area on the start-up console, then prints "Fini\n".
void InitKezFunctions();

// Area registrars kept with the registration; areas not written yet
// register nothing.
void InitGameFunctions();
void InitGraphicFunctions();
void InitFileFunctions();
void InitResourceFunctions();
void InitInteractionFunctions();
void Init3DFunctions();
void InitParticlesFunctions();
void InitDataStructuresFunctions();
void InitSoundFunctions();
void InitPhysicsFunctions();
void InitGamepadFunctions();
void InitBufferFunctions();
void InitBufferVertexFunctions();
void InitNetworkingFunctions();
void InitShaderFunctions();
void InitVertexFormats();
void InitMetroFunctions();
void InitLayerFunctions();
void InitMultiplayerFunctions();
void InitWallpaperFunctions();
