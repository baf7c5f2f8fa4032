# The drone's pusher propeller on its own, centred on the hub: the object that carries it turns it about
# its forward axis. The blades are drone.py's.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402
from drone import propeller  # noqa: E402

m = Model("drone_propeller", height=1.0)
propeller(m)
m.export()
