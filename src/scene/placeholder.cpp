// The game scene is assembled here.
