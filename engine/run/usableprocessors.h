#ifndef QUORVID_USABLEPROCESSORS_H
#define QUORVID_USABLEPROCESSORS_H

// How many processors the calling thread may run on (sched_getaffinity):
// under taskset or a container's cpuset that is fewer than the machine
// has, and more runs at once than that only take turns. At least 1.
int UsableProcessorCount();

#endif
