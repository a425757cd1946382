// The rich-presence extension as shipped on this platform: the chat service
// is not there, so starting it answers false and the presence setters do
// nothing. The game then removes the extension's controller and runs on.
extern "C" {

double kivvo_dissonance_create(const char*) { return 0.0; }
double kivvo_dissonance_set_details(const char*) { return 0.0; }
double kivvo_dissonance_set_large_image(const char*) { return 0.0; }

}  // extern "C"
