// driver (in progress)
