# The drone's airframe without its propeller: the placed drones turn a propeller of their own
# (drone_propeller.py) as a separate object at the tail. The parts are drone.py's.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import Model  # noqa: E402
from drone import airframe  # noqa: E402

m = Model("drone_airframe", height=1.0)
airframe(m)
m.export()
